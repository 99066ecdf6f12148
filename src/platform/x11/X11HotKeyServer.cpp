#include "platform/x11/X11HotKeyServer.h"

#include "platform/x11/VirtualKeyTable.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <utility>
#include <xcb/xcb.h>
// xkb.h names a member "explicit"; renamed so the header compiles as C++.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

constexpr quint16 rawKeycodeBit = 0x8000;
// The eight core modifiers; higher state bits are pointer buttons and the layout group.
constexpr uint16_t coreModifiers = 0xff;

constexpr std::array<std::pair<quint64, uint16_t>, 5> modifierMap{{
    {0x20000, XCB_MOD_MASK_SHIFT},
    {0x40000, XCB_MOD_MASK_CONTROL},
    {0x80000, XCB_MOD_MASK_1},
    {0x100000, XCB_MOD_MASK_4},
    {0x10000, XCB_MOD_MASK_LOCK},
}};

// Number-pad, help and function bits have no X modifier and are dropped.
uint16_t xModifiers(quint64 modifierFlags) {
    uint16_t modifiers = 0;
    for (const auto& [flag, mask] : modifierMap)
        if (modifierFlags & flag) modifiers |= mask;
    return modifiers;
}

bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    const Reply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return !error;
}

} // namespace

void X11HotKeyServer::ContextDeleter::operator()(xkb_context* context) const {
    xkb_context_unref(context);
}
void X11HotKeyServer::KeymapDeleter::operator()(xkb_keymap* keymap) const {
    xkb_keymap_unref(keymap);
}

X11HotKeyServer::X11HotKeyServer(QObject* parent)
    : HotKeyServer(parent) {}

// The connection closing drops every grab with it.
X11HotKeyServer::~X11HotKeyServer() = default;

std::unique_ptr<X11HotKeyServer> X11HotKeyServer::create(QObject* parent) {
    std::unique_ptr<X11HotKeyServer> server(new X11HotKeyServer(parent));
    if (!server->start()) return nullptr;
    return server;
}

// xcb hands errors back with replies, so a refused grab or a lost server never ends the process.
bool X11HotKeyServer::start() {
    if (!QCoreApplication::instance() || !connectToDisplay() || !setUpKeyboardEvents() || !loadKeymap())
        return false;
    notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection.get()), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &X11HotKeyServer::readEvents);
    readEventsLater();
    return true;
}

bool X11HotKeyServer::connectToDisplay() {
    int screenNumber = 0;
    connection.reset(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) return false;
    root = rootWindow(connection.get(), screenNumber);
    context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    return root != XCB_NONE && context;
}

// Detectable auto-repeat makes a held key send presses only, and the release once, at the end.
bool X11HotKeyServer::setUpKeyboardEvents() {
    xcb_connection_t* c = connection.get();
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase,
                                     nullptr))
        return false;
    device = xkb_x11_get_core_keyboard_device_id(c);
    if (device == -1) return false;
    const uint32_t repeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const Reply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, repeat, repeat, 0, 0, 0), nullptr));
    if (!flags) return false;
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                              XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                              XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    return succeeded(c, xcb_xkb_select_events_aux_checked(c, uint16_t(device), events, 0, events, mapParts,
                                                          mapParts, &details));
}

bool X11HotKeyServer::loadKeymap() {
    xkb_keymap* fresh =
        xkb_x11_keymap_new_from_device(context.get(), connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!fresh) return false;
    keymap.reset(fresh);
    numLockMask = findNumLockMask();
    return true;
}

// The core modifier whose keys include the one giving Num_Lock; 0 when there is none.
uint16_t X11HotKeyServer::findNumLockMask() const {
    xcb_connection_t* c = connection.get();
    const Reply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!mapping) return 0;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            const xkb_keysym_t* syms = nullptr;
            const int count =
                keycode ? xkb_keymap_key_get_syms_by_level(keymap.get(), keycode, 0, 0, &syms) : 0;
            if (std::find(syms, syms + count, XKB_KEY_Num_Lock) != syms + count)
                return uint16_t(1 << modifier);
        }
    }
    return 0;
}

xcb_keycode_t X11HotKeyServer::keycodeFor(quint16 keyCode) const {
    xkb_keycode_t keycode = XKB_KEYCODE_INVALID;
    if (keyCode & rawKeycodeBit) {
        keycode = keyCode & ~rawKeycodeBit;
    } else if (const auto name = VirtualKeyTable::xkbKeyName(keyCode)) {
        keycode = xkb_keymap_key_by_name(keymap.get(), name->constData());
    }
    const bool onKeyboard =
        keycode >= xkb_keymap_min_keycode(keymap.get()) && keycode <= xkb_keymap_max_keycode(keymap.get());
    return onKeyboard && keycode <= 0xff ? xcb_keycode_t(keycode) : xcb_keycode_t(0);
}

// A grab matches only the exact modifier state, so Num Lock and Caps Lock being on must not hide it.
QList<uint16_t> X11HotKeyServer::variants(uint16_t modifiers, uint16_t numLock) {
    QList<uint16_t> all;
    for (const uint16_t locks :
         {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)}) {
        const uint16_t variant = modifiers | locks;
        if (!all.contains(variant)) all.append(variant);
    }
    return all;
}

// Grabbing a combination this connection already holds would silently replace that grab.
bool X11HotKeyServer::combinationTaken(xcb_keycode_t keycode, uint16_t modifiers) const {
    return std::any_of(hotKeys.cbegin(), hotKeys.cend(), [&](const HotKey& hotKey) {
        return hotKey.keycode == keycode && hotKey.modifiers == modifiers;
    });
}

bool X11HotKeyServer::shouldGrab(const HotKey& hotKey) const {
    return mode == OperatingMode::enabled && hotKey.enabled && hotKey.keycode != 0;
}

// All or nothing: a combination held by another client in any lock state is refused as a whole.
bool X11HotKeyServer::grab(HotKey& hotKey) {
    xcb_connection_t* c = connection.get();
    QList<xcb_void_cookie_t> cookies;
    for (const uint16_t variant : variants(hotKey.modifiers, numLockMask))
        cookies.append(xcb_grab_key_checked(c, 0, root, variant, hotKey.keycode, XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC));
    bool granted = true;
    for (const xcb_void_cookie_t cookie : cookies)
        granted &= succeeded(c, cookie);
    hotKey.grabbed = true;
    hotKey.grabbedNumLock = numLockMask;
    if (!granted || xcb_connection_has_error(c)) ungrab(hotKey);
    readEventsLater();
    return hotKey.grabbed;
}

// Waits for the server, so another client asking right after is sure to get the key.
void X11HotKeyServer::ungrab(HotKey& hotKey) {
    if (!hotKey.grabbed) return;
    xcb_connection_t* c = connection.get();
    QList<xcb_void_cookie_t> cookies;
    for (const uint16_t variant : variants(hotKey.modifiers, hotKey.grabbedNumLock))
        cookies.append(xcb_ungrab_key_checked(c, hotKey.keycode, root, variant));
    for (const xcb_void_cookie_t cookie : cookies)
        succeeded(c, cookie);
    hotKey.grabbed = false;
    readEventsLater();
}

int X11HotKeyServer::registerHotKey(qint64 identifier, quint16 keyCode, quint64 modifierFlags,
                                    bool exclusive) {
    Q_UNUSED(exclusive); // an X grab is always exclusive
    if (hotKeys.contains(identifier)) return duplicateIdentifier;
    HotKey hotKey{keyCode, xModifiers(modifierFlags), keycodeFor(keyCode)};
    if (hotKey.keycode == 0) return unknownKey;
    if (combinationTaken(hotKey.keycode, hotKey.modifiers)) return takenHere;
    if (shouldGrab(hotKey) && !grab(hotKey)) return refused;
    hotKeys.insert(identifier, hotKey);
    return success;
}

void X11HotKeyServer::removeHotKey(qint64 identifier) {
    const auto found = hotKeys.find(identifier);
    if (found == hotKeys.end()) return;
    ungrab(*found);
    hotKeys.erase(found);
}

void X11HotKeyServer::setHotKeyEnabled(qint64 identifier, bool enabled) {
    const auto found = hotKeys.find(identifier);
    if (found == hotKeys.end() || found->enabled == enabled) return;
    found->enabled = enabled;
    if (!enabled)
        ungrab(*found);
    else if (shouldGrab(*found))
        grab(*found);
}

bool X11HotKeyServer::isHotKeyEnabled(qint64 identifier) const {
    const auto found = hotKeys.constFind(identifier);
    return found != hotKeys.cend() && found->enabled;
}

bool X11HotKeyServer::isHotKeyRefused(qint64 identifier) const {
    const auto found = hotKeys.constFind(identifier);
    return found != hotKeys.cend() && shouldGrab(*found) && !found->grabbed;
}

void X11HotKeyServer::setOperatingMode(OperatingMode newMode) {
    if (mode == newMode) return;
    mode = newMode;
    regrabAll();
}

// A hot key another client took meanwhile stays registered but ungrabbed until the next chance.
void X11HotKeyServer::regrabAll() {
    for (HotKey& hotKey : hotKeys) {
        if (!shouldGrab(hotKey))
            ungrab(hotKey);
        else if (!hotKey.grabbed)
            grab(hotKey);
    }
}

// Round trips for grab checks may have pulled events off the socket; the notifier would not report them.
void X11HotKeyServer::readEventsLater() {
    QMetaObject::invokeMethod(this, &X11HotKeyServer::readEvents, Qt::QueuedConnection);
}

// A burst of keymap notifications is answered with one reload, after the batch.
void X11HotKeyServer::readEvents() {
    xcb_connection_t* c = connection.get();
    const QPointer<X11HotKeyServer> alive(this);
    bool keymapChanged = false;
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
        keymapChanged |= isKeymapChange(event.get());
        // A receiver may delete this server from its slot.
        if (deliver(event.get()) && !alive) return;
    }
    // The reload's round trips may have pulled a key pressed meanwhile off the socket.
    if (keymapChanged) {
        reloadKeymap();
        readEventsLater();
    }
    if (xcb_connection_has_error(c)) notifier->setEnabled(false);
}

bool X11HotKeyServer::isKeymapChange(const xcb_generic_event_t* event) const {
    const uint8_t type = event->response_type & eventTypeMask;
    if (type == XCB_MAPPING_NOTIFY)
        return reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER;
    if (type != xkbEventBase) return false;
    const uint8_t xkbType = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event)->xkbType;
    return xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY;
}

// True when a signal went out; nothing of this server may be touched after one.
bool X11HotKeyServer::deliver(const xcb_generic_event_t* event) {
    switch (event->response_type & eventTypeMask) {
    case XCB_KEY_PRESS:
        return keyPressed(reinterpret_cast<const xcb_key_press_event_t*>(event));
    case XCB_KEY_RELEASE:
        return keyReleased(reinterpret_cast<const xcb_key_release_event_t*>(event));
    default:
        return false;
    }
}

// Repeats of a held key arrive as further presses and are dropped.
bool X11HotKeyServer::keyPressed(const xcb_key_press_event_t* event) {
    if (held.contains(event->detail)) return false;
    const uint16_t state = event->state & coreModifiers;
    for (auto it = hotKeys.cbegin(); it != hotKeys.cend(); ++it) {
        if (!it->grabbed || it->keycode != event->detail ||
            !variants(it->modifiers, it->grabbedNumLock).contains(state))
            continue;
        const qint64 identifier = it.key();
        held.insert(event->detail, identifier);
        emit pressed(identifier);
        return true;
    }
    return false;
}

// Reported for the hot key the press was for, even when it was removed or disabled while held.
bool X11HotKeyServer::keyReleased(const xcb_key_release_event_t* event) {
    const auto found = held.constFind(event->detail);
    if (found == held.cend()) return false;
    const qint64 identifier = *found;
    held.erase(found);
    emit released(identifier);
    return true;
}

// Only grabs whose key or Num Lock modifier moved are let go and taken again: the first key pressed on
// another keyboard announces a keymap that often moves nothing, and a hot key typed while its grab is
// let go would reach the window under it instead.
void X11HotKeyServer::reloadKeymap() {
    if (!loadKeymap()) {
        for (HotKey& hotKey : hotKeys)
            ungrab(hotKey);
        return;
    }
    for (HotKey& hotKey : hotKeys) {
        const xcb_keycode_t keycode = keycodeFor(hotKey.keyCode);
        if (keycode == hotKey.keycode && hotKey.grabbedNumLock == numLockMask) continue;
        ungrab(hotKey);
        hotKey.keycode = keycode;
    }
    regrabAll();
}
