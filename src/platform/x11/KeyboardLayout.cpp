/*
 * Turns key codes into the text their keys produce, by way of xkbcommon. A keymap is taken from
 * the X server or compiled from layout names, and the constructor derives one fixed keyboard state
 * from it. character() maps a key code to an X keycode through keycodeFor() and asks that state
 * for the text; keyCodeForKeycode() goes the other way.
 */
#include "platform/x11/KeyboardLayout.h"

#include "platform/x11/VirtualKeyTable.h"
#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <utility>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// Marks a key code that carries an X keycode in its low byte because the table has no entry for
// the key: keycode 200 travels as 0x80C8.
constexpr quint16 rawKeycodeFlag = 0x8000;
constexpr qsizetype maxNameLength = 64;

struct ContextUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
using ContextPtr = std::unique_ptr<xkb_context, ContextUnref>;

// Names from outside stay in the shape of real RMLVO names so they cannot steer the include lookup.
bool isPlainName(const QString& name) {
    // An empty name passes, so a layout can come without a variant. The comma lets a list such as
    // "us,de" through, while slashes, dots and parentheses are refused.
    return name.size() <= maxNameLength && std::all_of(name.begin(), name.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                      c == u'_' || c == u'-' || c == u',';
           });
}

// Dead keys produce no text of their own; show the spacing form of their accent instead.
QString deadKeyText(xkb_keysym_t sym) {
    static constexpr std::array<std::pair<xkb_keysym_t, char16_t>, 13> accents{{
        {XKB_KEY_dead_grave, u'`'},
        {XKB_KEY_dead_acute, u'\u00B4'},
        {XKB_KEY_dead_circumflex, u'^'},
        {XKB_KEY_dead_tilde, u'~'},
        {XKB_KEY_dead_macron, u'\u00AF'},
        {XKB_KEY_dead_breve, u'\u02D8'},
        {XKB_KEY_dead_abovedot, u'\u02D9'},
        {XKB_KEY_dead_diaeresis, u'\u00A8'},
        {XKB_KEY_dead_abovering, u'\u02DA'},
        {XKB_KEY_dead_doubleacute, u'\u02DD'},
        {XKB_KEY_dead_caron, u'\u02C7'},
        {XKB_KEY_dead_cedilla, u'\u00B8'},
        {XKB_KEY_dead_ogonek, u'\u02DB'},
    }};
    // An accent not listed gives empty text, as does a key that has no symbol at all.
    for (const auto& [deadSym, accent] : accents)
        if (deadSym == sym) return QString(QChar(accent));
    return {};
}

bool hasControlCharacter(const QString& text) {
    // Keys such as Return, Tab and Escape produce control characters, which cannot be shown as a
    // label.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

void KeyboardLayout::KeymapDeleter::operator()(xkb_keymap* keymap) const {
    xkb_keymap_unref(keymap);
}
void KeyboardLayout::StateDeleter::operator()(xkb_state* state) const {
    xkb_state_unref(state);
}

// plainState is built from keymap, not from the moved-from parameter, so keymap has to be declared
// ahead of plainState in the class.
KeyboardLayout::KeyboardLayout(KeymapPtr compiled, quint32 group)
    : keymap(std::move(compiled))
    , plainState(xkb_state_new(keymap.get())) {
    // Num Lock is treated as on: that is how the keypad is normally used and its digits are what
    // a shortcut on it should show.
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    // With Num Lock at index 4 the mask is 0x10; a keymap without that modifier locks nothing.
    const xkb_mod_mask_t locked = numLock == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << numLock;
    // Num Lock and the group go in as locked; Shift and Caps Lock stay off, so letters come out in
    // their plain form whatever the user holds down.
    xkb_state_update_mask(plainState.get(), 0, 0, locked, 0, 0, group);
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::current() {
    const XcbPtr connection(xcb_connect(nullptr, nullptr));
    // xcb_connect() returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection.get())) return nullptr;
    if (!xkb_x11_setup_xkb_extension(connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION,
                                     XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                                     nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
    if (device == -1) return nullptr;
    const ContextPtr context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return nullptr;
    KeymapPtr keymap(
        xkb_x11_keymap_new_from_device(context.get(), connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return nullptr;
    const StatePtr state(xkb_x11_state_new_from_device(keymap.get(), connection.get(), device));
    if (!state) return nullptr;
    // The device's state serves only to learn which layout is active now; its modifiers are
    // dropped in favour of the constructor's own.
    const auto group = xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(std::move(keymap), group));
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::fromNames(const QString& layout, const QString& variant) {
    // An empty layout is refused because xkbcommon would put its default in its place.
    if (layout.isEmpty() || !isPlainName(layout) || !isPlainName(variant)) return nullptr;
    // Environment defaults (XKB_DEFAULT_*) must not change what the names select.
    const ContextPtr context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) return nullptr;
    // These arrays own the bytes that names points to, so they must live until the keymap is
    // compiled.
    const QByteArray layoutName = layout.toUtf8();
    const QByteArray variantName = variant.toUtf8();
    const xkb_rule_names names{"evdev", "pc105", layoutName.constData(), variantName.constData(), ""};
    KeymapPtr keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return nullptr;
    // Group 0 is the first layout listed: "us,de" shows the characters of "us".
    return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(std::move(keymap), 0));
}

const KeyboardLayout* KeyboardLayout::standIn() {
    // Compiled on the first call and kept for the life of the process, so callers must not delete
    // it. A failure is kept too: later calls return nullptr without another try.
    static const std::unique_ptr<KeyboardLayout> us = fromNames(QStringLiteral("us"));
    return us.get();
}

quint32 KeyboardLayout::keycodeFor(quint16 keyCode) const {
    // Undoes the marking from keyCodeForKeycode(): 0x80C8 gives 200 again, without a look at the
    // keymap.
    if (keyCode & rawKeycodeFlag) return keyCode & ~rawKeycodeFlag;
    const auto name = VirtualKeyTable::xkbKeyName(keyCode);
    // Invalid both when the table has no name for the code and when this keymap has no key of that
    // name.
    return name ? xkb_keymap_key_by_name(keymap.get(), name->constData()) : XKB_KEYCODE_INVALID;
}

quint16 KeyboardLayout::keyCodeForKeycode(quint32 keycode) const {
    if (const char* name = xkb_keymap_key_get_name(keymap.get(), keycode))
        if (const auto keyCode = VirtualKeyTable::keyCodeForXkbName(name)) return *keyCode;
    // Reached for a key without a name and for a name the table does not know. Eight bits hold the
    // X core keycodes, which end at 255.
    return quint16(rawKeycodeFlag | (keycode & 0xFF));
}

QString KeyboardLayout::character(quint16 keyCode) const {
    const xkb_keycode_t keycode = keycodeFor(keyCode);
    // Stops XKB_KEYCODE_INVALID from keycodeFor(), which lies just above the legal range.
    if (!xkb_keycode_is_legal_ext(keycode)) return {};
    // The first call only measures, and its result leaves out the closing zero byte. For "é" it is
    // 2, so the buffer takes 3 bytes and is cut back to 2 after the second call.
    const int size = xkb_state_key_get_utf8(plainState.get(), keycode, nullptr, 0);
    QByteArray utf8(size + 1, '\0');
    xkb_state_key_get_utf8(plainState.get(), keycode, utf8.data(), size_t(utf8.size()));
    utf8.truncate(size);
    const QString text = utf8.isEmpty() ? deadKeyText(xkb_state_key_get_one_sym(plainState.get(), keycode))
                                        : QString::fromUtf8(utf8);
    return hasControlCharacter(text) ? QString() : text;
}
