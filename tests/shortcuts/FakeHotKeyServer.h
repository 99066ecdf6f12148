/*
 * Replaces the window server in tests, keeping hot keys in a map from identifier to enabled flag.
 * Constructing an object installs it as the shared HotKeyServer and destroying it resets that to
 * null, so instances should not overlap. Tests steer the answers through the public fields and
 * read the logs of calls and removals afterwards.
 */
#pragma once

#include "platform/x11/HotKeyServer.h"

#include <QList>
#include <QMap>
#include <QSet>

// An in-memory window server: records every call, refuses what it is told to refuse.
class FakeHotKeyServer : public HotKeyServer {
public:
    struct Call {
        qint64 identifier;
        quint16 keyCode;
        quint64 flags;
        bool exclusive;
    };

    FakeHotKeyServer() { HotKeyServer::setShared(this); }
    ~FakeHotKeyServer() override { HotKeyServer::setShared(nullptr); }

    // The call is logged before any check, so refused attempts count too. Refusals come before the
    // duplicate test: a refused key with a known identifier reports refused. A new hot key starts
    // enabled.
    int registerHotKey(qint64 identifier, quint16 keyCode, quint64 modifierFlags, bool exclusive) override {
        calls.append({identifier, keyCode, modifierFlags, exclusive});
        if (refuseExclusive && exclusive) return refused;
        if (refusedKeys.contains(keyCode)) return refused;
        if (registered.contains(identifier)) return duplicateIdentifier;
        registered.insert(identifier, true);
        return success;
    }
    // Logged even when the identifier is unknown, so tests can spot needless removals.
    void removeHotKey(qint64 identifier) override {
        removed.append(identifier);
        registered.remove(identifier);
    }
    void setHotKeyEnabled(qint64 identifier, bool enabled) override {
        // Without the contains check, operator[] would insert an unknown identifier and make it
        // look registered.
        if (registered.contains(identifier)) registered[identifier] = enabled;
    }
    bool isHotKeyEnabled(qint64 identifier) const override { return registered.value(identifier, false); }
    // While the mode is not enabled nothing counts as refused, even if the combination is held
    // elsewhere.
    bool isHotKeyRefused(qint64 identifier) const override {
        return mode == OperatingMode::enabled && isHotKeyEnabled(identifier) &&
               heldElsewhere.contains(identifier);
    }
    OperatingMode operatingMode() const override { return mode; }
    void setOperatingMode(OperatingMode newMode) override { mode = newMode; }

    QList<Call> calls;
    QList<qint64> removed;
    QMap<qint64, bool> registered;
    QSet<quint16> refusedKeys;
    // Registered, but another client holds the combination whenever we try to grab it.
    QSet<qint64> heldElsewhere;
    bool refuseExclusive = false;
    OperatingMode mode = OperatingMode::enabled;
};
