#pragma once

#include <QObject>
#include <QtGlobal>

// The window server's hot keys as the shortcut layer sees them. One process-wide server; tests install a
// fake.
class HotKeyServer : public QObject {
    Q_OBJECT
public:
    enum class OperatingMode { enabled, disabled };
    static constexpr int success = 0, duplicateIdentifier = 1004, refused = 1011, unknownKey = 1001,
                         takenHere = 1010, unavailable = 1002;

    using QObject::QObject;

    // Result: success, refused (another client holds the combination, or the key cannot be grabbed),
    // takenHere (another id registered here has the combination), unknownKey (no key for that code on this
    // keyboard), duplicateIdentifier (id already registered here). unavailable is the caller's answer when
    // there is no server.
    // On X every grab is exclusive, so `exclusive` changes nothing there.
    virtual int registerHotKey(qint64 identifier, quint16 keyCode, quint64 modifierFlags, bool exclusive) = 0;
    // An unknown id is ignored.
    virtual void removeHotKey(qint64 identifier) = 0;
    // A disabled hot key is released, so the key reaches other windows.
    virtual void setHotKeyEnabled(qint64 identifier, bool enabled) = 0;
    virtual bool isHotKeyEnabled(qint64 identifier) const = 0;
    // Registered and enabled while the hot keys are on, yet another client holds the combination, so
    // it does not reach us.
    virtual bool isHotKeyRefused(qint64 identifier) const {
        Q_UNUSED(identifier);
        return false;
    }
    virtual OperatingMode operatingMode() const = 0;
    // While disabled every hot key is released; the registrations stay for when it is enabled again.
    virtual void setOperatingMode(OperatingMode mode) = 0;

    // The X11 server, created on first use and owned by the application; nullptr without a display.
    static HotKeyServer* shared();
    // Replaces what shared() returns; the caller keeps ownership. nullptr restores the X11 server.
    static void setShared(HotKeyServer* server);

signals:
    void pressed(qint64 identifier);
    void released(qint64 identifier);
};
