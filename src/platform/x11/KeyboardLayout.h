#pragma once

#include <QString>
#include <memory>

struct xkb_keymap;
struct xkb_state;

// A compiled XKB keymap with the layout group that was active when it was read.
class KeyboardLayout {
public:
    // The live keyboard of the X display, read afresh; nullptr without a display or XKB.
    static std::unique_ptr<KeyboardLayout> current();
    // Compiled from RMLVO names with the evdev rules and a pc105 model; nullptr on failure.
    static std::unique_ptr<KeyboardLayout> fromNames(const QString& layout, const QString& variant = {});
    // A US keymap, compiled once, for when the display's own cannot be read: X keycodes follow the evdev
    // numbering whatever the layout, so its keys still name the positions. nullptr without XKB data.
    static const KeyboardLayout* standIn();

    // Printable text the key gives with no modifiers held (Num Lock on, so the keypad gives digits);
    // empty for unknown keys and keys without text.
    QString character(quint16 keyCode) const;
    // The stored key code of the key with this X keycode: its virtual key code when the key has one,
    // otherwise 0x8000 | the X keycode.
    quint16 keyCodeForKeycode(quint32 keycode) const;

private:
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const;
    };
    struct StateDeleter {
        void operator()(xkb_state* state) const;
    };
    using KeymapPtr = std::unique_ptr<xkb_keymap, KeymapDeleter>;
    using StatePtr = std::unique_ptr<xkb_state, StateDeleter>;

    KeyboardLayout(KeymapPtr keymap, quint32 group);
    quint32 keycodeFor(quint16 keyCode) const;

    KeymapPtr keymap;
    StatePtr plainState;
};
