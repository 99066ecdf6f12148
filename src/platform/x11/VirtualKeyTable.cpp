/*
 * Translates between stored key codes and XKB key names by linear search over two constant tables.
 * The main table serves both directions, while the alias table is consulted only from name to
 * code, after the main one has failed. A name read from a keymap can therefore come back as a
 * different, canonical name once it has been through its code. Both lookups answer with an empty
 * optional when nothing matches, and they keep no state.
 */
#include "platform/x11/VirtualKeyTable.h"

#include <array>
#include <span>
#include <string_view>

namespace {

// The name is a view of a string literal, so entries own nothing and the tables can be constexpr.
struct KeyPosition {
    quint16 keyCode;
    std::string_view xkbName;
};

// Each code and each name occurs once here, so a lookup in either direction has a single answer; a
// new entry must keep that. Rows are grouped by kind of key and not sorted by code (0x32 stands
// before 0x24), which rules out a binary search. Neighbouring codes need not be neighbouring keys:
// 0x04 is AC06 and 0x05 is AC05. Code 0x00 is a real key, AC01, so zero cannot serve as a mark for
// no key.
constexpr std::array positions{
    // Letters, digits and punctuation (ANSI block).
    KeyPosition{0x00, "AC01"},
    KeyPosition{0x01, "AC02"},
    KeyPosition{0x02, "AC03"},
    KeyPosition{0x03, "AC04"},
    KeyPosition{0x04, "AC06"},
    KeyPosition{0x05, "AC05"},
    KeyPosition{0x06, "AB01"},
    KeyPosition{0x07, "AB02"},
    KeyPosition{0x08, "AB03"},
    KeyPosition{0x09, "AB04"},
    KeyPosition{0x0A, "LSGT"},
    KeyPosition{0x0B, "AB05"},
    KeyPosition{0x0C, "AD01"},
    KeyPosition{0x0D, "AD02"},
    KeyPosition{0x0E, "AD03"},
    KeyPosition{0x0F, "AD04"},
    KeyPosition{0x10, "AD06"},
    KeyPosition{0x11, "AD05"},
    KeyPosition{0x12, "AE01"},
    KeyPosition{0x13, "AE02"},
    KeyPosition{0x14, "AE03"},
    KeyPosition{0x15, "AE04"},
    KeyPosition{0x16, "AE06"},
    KeyPosition{0x17, "AE05"},
    KeyPosition{0x18, "AE12"},
    KeyPosition{0x19, "AE09"},
    KeyPosition{0x1A, "AE07"},
    KeyPosition{0x1B, "AE11"},
    KeyPosition{0x1C, "AE08"},
    KeyPosition{0x1D, "AE10"},
    KeyPosition{0x1E, "AD12"},
    KeyPosition{0x1F, "AD09"},
    KeyPosition{0x20, "AD07"},
    KeyPosition{0x21, "AD11"},
    KeyPosition{0x22, "AD08"},
    KeyPosition{0x23, "AD10"},
    KeyPosition{0x25, "AC09"},
    KeyPosition{0x26, "AC07"},
    KeyPosition{0x27, "AC11"},
    KeyPosition{0x28, "AC08"},
    KeyPosition{0x29, "AC10"},
    KeyPosition{0x2A, "BKSL"},
    KeyPosition{0x2B, "AB08"},
    KeyPosition{0x2C, "AB10"},
    KeyPosition{0x2D, "AB06"},
    KeyPosition{0x2E, "AB07"},
    KeyPosition{0x2F, "AB09"},
    KeyPosition{0x32, "TLDE"},
    // Editing and whitespace keys.
    KeyPosition{0x24, "RTRN"},
    KeyPosition{0x30, "TAB"},
    KeyPosition{0x31, "SPCE"},
    KeyPosition{0x33, "BKSP"},
    KeyPosition{0x35, "ESC"},
    KeyPosition{0x72, "INS"},
    KeyPosition{0x73, "HOME"},
    KeyPosition{0x74, "PGUP"},
    KeyPosition{0x75, "DELE"},
    KeyPosition{0x77, "END"},
    KeyPosition{0x79, "PGDN"},
    KeyPosition{0x6E, "COMP"},
    // Modifiers.
    KeyPosition{0x36, "RWIN"},
    KeyPosition{0x37, "LWIN"},
    KeyPosition{0x38, "LFSH"},
    KeyPosition{0x39, "CAPS"},
    KeyPosition{0x3A, "LALT"},
    KeyPosition{0x3B, "LCTL"},
    KeyPosition{0x3C, "RTSH"},
    KeyPosition{0x3D, "RALT"},
    KeyPosition{0x3E, "RCTL"},
    // Function keys.
    KeyPosition{0x7A, "FK01"},
    KeyPosition{0x78, "FK02"},
    KeyPosition{0x63, "FK03"},
    KeyPosition{0x76, "FK04"},
    KeyPosition{0x60, "FK05"},
    KeyPosition{0x61, "FK06"},
    KeyPosition{0x62, "FK07"},
    KeyPosition{0x64, "FK08"},
    KeyPosition{0x65, "FK09"},
    KeyPosition{0x6D, "FK10"},
    KeyPosition{0x67, "FK11"},
    KeyPosition{0x6F, "FK12"},
    KeyPosition{0x69, "FK13"},
    KeyPosition{0x6B, "FK14"},
    KeyPosition{0x71, "FK15"},
    KeyPosition{0x6A, "FK16"},
    KeyPosition{0x40, "FK17"},
    KeyPosition{0x4F, "FK18"},
    KeyPosition{0x50, "FK19"},
    KeyPosition{0x5A, "FK20"},
    // Arrows.
    KeyPosition{0x7B, "LEFT"},
    KeyPosition{0x7C, "RGHT"},
    KeyPosition{0x7D, "DOWN"},
    KeyPosition{0x7E, "UP"},
    // Keypad; Clear sits where a PC keyboard has Num Lock.
    KeyPosition{0x41, "KPDL"},
    KeyPosition{0x43, "KPMU"},
    KeyPosition{0x45, "KPAD"},
    KeyPosition{0x47, "NMLK"},
    KeyPosition{0x4B, "KPDV"},
    KeyPosition{0x4C, "KPEN"},
    KeyPosition{0x4E, "KPSU"},
    KeyPosition{0x51, "KPEQ"},
    KeyPosition{0x52, "KP0"},
    KeyPosition{0x53, "KP1"},
    KeyPosition{0x54, "KP2"},
    KeyPosition{0x55, "KP3"},
    KeyPosition{0x56, "KP4"},
    KeyPosition{0x57, "KP5"},
    KeyPosition{0x58, "KP6"},
    KeyPosition{0x59, "KP7"},
    KeyPosition{0x5B, "KP8"},
    KeyPosition{0x5C, "KP9"},
    KeyPosition{0x5F, "I129"},
    // Media keys.
    KeyPosition{0x48, "VOL+"},
    KeyPosition{0x49, "VOL-"},
    KeyPosition{0x4A, "MUTE"},
    // JIS keys; Kana and Eisu arrive as the Hangul/Hanja keycodes through the HID language usages.
    KeyPosition{0x5D, "AE13"},
    KeyPosition{0x5E, "AB11"},
    KeyPosition{0x68, "HNGL"},
    KeyPosition{0x66, "HJCV"},
};

// Aliases a keymap may report instead of the canonical name.
constexpr std::array aliases{
    KeyPosition{0x2A, "AC12"},
    KeyPosition{0x6E, "MENU"},
    KeyPosition{0x37, "LMTA"},
    KeyPosition{0x36, "RMTA"},
};

// Passes the length explicitly and copies nothing; the result is valid as long as the text behind
// it.
QByteArrayView view(std::string_view text) {
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// The comparison covers the whole name and is case-sensitive. XKB stores names in four-byte fields
// padded with NULs, so a caller must cut the padding off first: "TAB" with a trailing NUL is four
// bytes long and does not equal the three-byte entry.
std::optional<quint16> findName(std::span<const KeyPosition> table, QByteArrayView name) {
    for (const auto& position : table)
        if (view(position.xkbName) == name) return position.keyCode;
    return std::nullopt;
}

} // namespace

// Returns an owned copy of the canonical name, never an alias: 0x6E gives COMP, not MENU. A code
// outside the table, such as 0x34 or one with bit 0x8000 set, gives nothing.
std::optional<QByteArray> VirtualKeyTable::xkbKeyName(quint16 keyCode) {
    for (const auto& position : positions)
        if (position.keyCode == keyCode) return view(position.xkbName).toByteArray();
    return std::nullopt;
}

// "MENU" is not in the main table, so the alias table supplies 0x6E, the same code that "COMP"
// yields directly. Both spellings thus lead to one stored code, whichever of them the keymap
// reports.
std::optional<quint16> VirtualKeyTable::keyCodeForXkbName(QByteArrayView name) {
    if (auto keyCode = findName(positions, name)) return keyCode;
    return findName(aliases, name);
}
