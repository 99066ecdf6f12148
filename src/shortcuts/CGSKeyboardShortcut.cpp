/*
 * Registers system-wide hot keys with HotKeyServer and turns their events into notifications.
 * create() connects the server's signals, grabs the key and adds the shortcut to a process-wide
 * registry; a later press or release is matched there by identifier and posted with the shortcut
 * as its sender. The registry holds strong references, so a registered shortcut lives on until
 * remove(), unregisterShortcut() or invalidateAll() takes it out, even when its owner has let go.
 */
#include "shortcuts/CGSKeyboardShortcut.h"

#include "platform/common/Log.h"
#include "platform/common/NotificationCenter.h"
#include "platform/x11/HotKeyServer.h"

#include <QObject>
#include <QPointer>
#include <utility>

namespace {
// Keeps bits 16 to 23 of the modifier flags and drops the rest: 0x100108 becomes 0x100000.
constexpr quint64 registrationMask = 0xFF0000;
constexpr int hotKeyDown = 6;
constexpr int hotKeyUp = 9;

// At exit the registry may hold the last reference to a shortcut, whose destructor takes it out of the
// registry; the members are therefore moved out and released while the list is still whole.
struct Registry {
    QList<std::shared_ptr<CGSKeyboardShortcut>> members;
    ~Registry() { std::exchange(members, {}); }
};

// The registry is created at the first call, so it does not depend on the order in which statics
// are initialised.
QList<std::shared_ptr<CGSKeyboardShortcut>>& registeredShortcuts() {
    static Registry registry;
    return registry.members;
}

// The hot-key code's diagnostics are plain lines on standard output.
void say(const QString& line) {
    static const Log log(Log::appSubsystem(), QStringLiteral("CGSKeyboardShortcut"));
    log.print(line);
}

// Any subtype other than hotKeyDown is posted as a release.
void postShortcutNotification(const CGSKeyboardShortcut* shortcut, int subtype) {
    const QString& name = subtype == hotKeyDown ? CGSKeyboardShortcut::pressedNotification
                                                : CGSKeyboardShortcut::releasedNotification;
    say(QStringLiteral("CGSKeyboardShortcut: Posting notification %1 for shortcut id=%2")
            .arg(name)
            .arg(shortcut->identifier));
    NotificationCenter::defaultCenter().post(name, shortcut);
}

// The hot-key events of the server, in the shape of system-defined events: subtype 6 down, 9 up.
void handleHotKeyEvent(int subtype, qint64 identifier) {
    say(QStringLiteral(
            "CGSKeyboardShortcut: Local monitor received .systemDefined event: subtype=%1 data1=%2 data2=0")
            .arg(subtype)
            .arg(identifier));
    const auto members = registeredShortcuts();
    say(QStringLiteral(
            "CGSKeyboardShortcut: Event is hotkey event (subtype 6 or 9), looking for identifier %1 in %2 "
            "registered shortcuts")
            .arg(identifier)
            .arg(members.size()));
    // Strong references keep each match alive while its notification is posted, even if a receiver
    // removes it from the registry.
    QList<std::shared_ptr<CGSKeyboardShortcut>> selected;
    for (const auto& member : members)
        if (member->identifier == identifier) selected.append(member);
    say(QStringLiteral("CGSKeyboardShortcut: Found %1 matching shortcuts for identifier %2")
            .arg(selected.size())
            .arg(identifier));
    for (const auto& member : selected)
        postShortcutNotification(member.get(), subtype);
}

// Installed at the first registration attempt and kept for the life of the process (or of the server,
// which tests replace).
void bootstrapEventMonitors(HotKeyServer* server) {
    // The QPointer becomes null when the server is destroyed, so a new server is connected even if
    // it gets the same address. The comparison keeps one server from being connected twice, which
    // would post every event twice.
    static QPointer<HotKeyServer> watched;
    if (!server || watched == server) return;
    watched = server;
    QObject::connect(server, &HotKeyServer::pressed, [](qint64 id) { handleHotKeyEvent(hotKeyDown, id); });
    QObject::connect(server, &HotKeyServer::released, [](qint64 id) { handleHotKeyEvent(hotKeyUp, id); });
}

// Without a server the result is unavailable, so create() has one failure path for both cases.
int setHotKey(HotKeyServer* server, std::int64_t identifier, quint16 keyCode, quint64 flags, bool exclusive) {
    return server ? server->registerHotKey(identifier, keyCode, flags, exclusive) : HotKeyServer::unavailable;
}
} // namespace

QString CGError::localizedDescription() const {
    switch (code) {
    case HotKeyServer::refused:
        return QStringLiteral("another program already holds this key combination");
    case HotKeyServer::takenHere:
        return QStringLiteral("another Quillmere shortcut already has this key combination");
    case HotKeyServer::unavailable:
        return QStringLiteral(
            "global shortcuts need an X11 display with the XKB extension, and none is open");
    case HotKeyServer::duplicateIdentifier:
        return QStringLiteral("this shortcut is already registered");
    case HotKeyServer::unknownKey:
        return QStringLiteral("the keyboard has no key for this combination");
    // A code without a text of its own is shown as its number, so the message still tells failures
    // apart.
    default:
        return QStringLiteral("the X server refused the key grab (code %1)").arg(code);
    }
}

// Only stores the values; the grab is made by create(), which sets heldByServer once it has
// succeeded.
CGSKeyboardShortcut::CGSKeyboardShortcut(std::int64_t identifier, quint16 keyCode, quint64 modifierFlags,
                                         AcquisitionPolicy policy)
    : identifier(identifier)
    , keyCode(keyCode)
    , modifierFlags(modifierFlags & registrationMask)
    , acquisitionPolicy(policy) {}

CGSKeyboardShortcut::~CGSKeyboardShortcut() {
    remove();
}

// Asks the server only when this object holds the grab. A shortcut whose registration failed is
// destroyed with heldByServer false, so it cannot take away a hot key that another object holds
// under the same identifier.
void CGSKeyboardShortcut::remove() {
    if (HotKeyServer* server = HotKeyServer::shared(); server && heldByServer)
        server->removeHotKey(identifier);
    heldByServer = false;
    unregisterShortcut(this);
}

std::shared_ptr<CGSKeyboardShortcut> CGSKeyboardShortcut::create(std::int64_t identifier, quint16 keyCode,
                                                                 quint64 modifierFlags,
                                                                 AcquisitionPolicy policy) {
    say(QStringLiteral("CGSKeyboardShortcut.init - Starting registration for id=%1 keyCode=%2 modifiers=%3")
            .arg(identifier)
            .arg(keyCode)
            .arg(modifierFlags));
    HotKeyServer* server = HotKeyServer::shared();
    // Connected before the grab, so that no press of the new hot key can arrive unheard.
    bootstrapEventMonitors(server);
    say(QStringLiteral("CGSKeyboardShortcut.init - Event monitors bootstrapped, checking for duplicates..."));
    // An identifier may stand in the registry once, because events are matched by it. The check
    // comes before the server is asked, so a duplicate leaves the existing grab alone.
    for (const auto& member : registeredShortcuts()) {
        if (member->identifier != identifier) continue;
        say(QStringLiteral("CGSKeyboardShortcut.init - ERROR: Duplicate identifier %1").arg(identifier));
        throw CGError{1004};
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<CGSKeyboardShortcut> shortcut(
        new CGSKeyboardShortcut(identifier, keyCode, modifierFlags, policy));
    say(QStringLiteral("CGSKeyboardShortcut.init - Grabbing the key on the X server..."));
    // An X grab has no non-exclusive form, so a refusal is final under every policy: asking again
    // without exclusion would make the same grab.
    const bool exclusive = policy != AcquisitionPolicy::none;
    const int result = setHotKey(server, identifier, keyCode, shortcut->modifierFlags, exclusive);
    say(QStringLiteral("CGSKeyboardShortcut.init - X key grab returned: %1").arg(result));
    if (result != HotKeyServer::success) {
        say(QStringLiteral("CGSKeyboardShortcut.init - ERROR: Registration failed with error %1")
                .arg(result));
        // The local shortcut is destroyed on the way out; it was never marked as held or
        // registered, so nothing remains of the attempt.
        throw CGError{result};
    }
    // From here on the destructor has a grab to release, so this is set only after the server has
    // reported success.
    shortcut->heldByServer = true;
    registeredShortcuts().append(shortcut);
    say(QStringLiteral(
            "CGSKeyboardShortcut.init - Successfully registered shortcut id=%1. Total shortcuts: %2")
            .arg(identifier)
            .arg(registeredShortcuts().size()));
    return shortcut;
}

std::shared_ptr<CGSKeyboardShortcut> CGSKeyboardShortcut::create(const Definition& definition) {
    say(QStringLiteral(
            "CGSKeyboardShortcut.init(definition:) - Creating shortcut id=%1 keyCode=%2 modifiers=%3")
            .arg(definition.identifier)
            .arg(definition.keyCode)
            .arg(definition.modifierFlags));
    auto shortcut = create(definition.identifier, definition.keyCode, definition.modifierFlags,
                           definition.acquisitionPolicy);
    say(QStringLiteral("CGSKeyboardShortcut.init(definition:) - Successfully created shortcut id=%1")
            .arg(definition.identifier));
    return shortcut;
}

void CGSKeyboardShortcut::invalidateAll() {
    auto& members = registeredShortcuts();
    say(QStringLiteral("CGSKeyboardShortcut.invalidateAll() - Invalidating %1 shortcuts")
            .arg(members.size()));
    // The copy keeps each shortcut alive until the function returns, so clear() runs no
    // destructor. That matters because a destructor calls unregisterShortcut(), which would change
    // the list in the middle of being cleared.
    const auto snapshot = members;
    for (const auto& member : snapshot) {
        say(QStringLiteral("CGSKeyboardShortcut.invalidateAll() - Releasing the X key grab of hotkey id=%1")
                .arg(member->identifier));
        if (HotKeyServer* server = HotKeyServer::shared()) server->removeHotKey(member->identifier);
        // Stops a later destructor from removing a hot key that has since been registered anew
        // under the same identifier.
        member->heldByServer = false;
    }
    members.clear();
    say(QStringLiteral("CGSKeyboardShortcut.invalidateAll() - All shortcuts invalidated, array cleared"));
}

// Matches by address, not identifier, and does nothing when the shortcut is not in the list.
void CGSKeyboardShortcut::unregisterShortcut(const CGSKeyboardShortcut* shortcut) {
    registeredShortcuts().removeIf([shortcut](const auto& member) { return member.get() == shortcut; });
}

qsizetype CGSKeyboardShortcut::registeredCount() {
    return registeredShortcuts().size();
}
