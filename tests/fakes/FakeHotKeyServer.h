#pragma once

#include "platform/x11/HotKeyServer.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <utility>

// An in-memory window server that installs itself as the shared one and records every call. Like the real
// one it grants every grab unless another client holds the combination, which a test sets up in `faults`,
// or another identifier registered here has it.
class FakeHotKeyServer : public HotKeyServer {
public:
    struct Call {
        qint64 identifier;
        quint16 keyCode;
        quint64 flags;
        bool exclusive;
    };
    // Fault injection: what other clients of the window server do to our grabs.
    struct Faults {
        // Another client holds these keys, so registering them is refused.
        QSet<quint16> refusedKeys;
        // Registered, but another client holds the combination whenever we try to grab it.
        QSet<qint64> heldElsewhere;
    };

    FakeHotKeyServer() { HotKeyServer::setShared(this); }

    int registerHotKey(qint64 identifier, quint16 keyCode, quint64 modifierFlags, bool exclusive) override {
        calls.append({identifier, keyCode, modifierFlags, exclusive});
        if (faults.refusedKeys.contains(keyCode)) return refused;
        if (registered.contains(identifier)) return duplicateIdentifier;
        const std::pair combination{keyCode, modifierFlags};
        if (combinations.key(combination, -1) != -1) return takenHere;
        registered.insert(identifier, true);
        combinations.insert(identifier, combination);
        return success;
    }
    void removeHotKey(qint64 identifier) override {
        removed.append(identifier);
        registered.remove(identifier);
        combinations.remove(identifier);
    }
    void setHotKeyEnabled(qint64 identifier, bool enabled) override {
        if (registered.contains(identifier)) registered[identifier] = enabled;
    }
    bool isHotKeyEnabled(qint64 identifier) const override { return registered.value(identifier, false); }
    bool isHotKeyRefused(qint64 identifier) const override {
        return mode == OperatingMode::enabled && isHotKeyEnabled(identifier) &&
               faults.heldElsewhere.contains(identifier);
    }
    OperatingMode operatingMode() const override { return mode; }
    void setOperatingMode(OperatingMode newMode) override { mode = newMode; }

    Faults faults;
    // What the program asked of the server.
    QList<Call> calls;
    QList<qint64> removed;
    QMap<qint64, bool> registered;
    // The key code and modifier flags each registered identifier holds.
    QMap<qint64, std::pair<quint16, quint64>> combinations;
    OperatingMode mode = OperatingMode::enabled;
};
