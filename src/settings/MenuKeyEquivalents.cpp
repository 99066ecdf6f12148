/*
 * Makes the key sequence a menu shows from a stored key code and modifier mask, in two steps.
 * keyEquivalentKey() turns the code into a text, either one private-use character or the key's
 * display name, and menuKeySequence() turns such a text and the mask into Qt's form.
 */
#include "settings/MenuKeyEquivalents.h"

#include "settings/KeySymbols.h"

#include <optional>
#include <utility>

namespace {
// Every character here needs a counterpart in specialQtKey(). One without it would be passed on as
// a plain character and give a key Qt does not know.
constexpr std::pair<quint16, char16_t> specialKeys[] = {
    {122, 0xF704}, {120, 0xF705}, {99, 0xF706},  {118, 0xF707}, {96, 0xF708},  {97, 0xF709},  {98, 0xF70A},
    {100, 0xF70B}, {101, 0xF70C}, {109, 0xF70D}, {103, 0xF70E}, {111, 0xF70F}, {105, 0xF710}, {107, 0xF711},
    {113, 0xF712}, {106, 0xF713}, {64, 0xF714},  {79, 0xF715},  {80, 0xF716},  {90, 0xF717},  {51, 0xF728},
    {123, 0xF702}, {124, 0xF703}, {126, 0xF700}, {125, 0xF701},
};
// The private-use characters menus use for special keys, as Qt keys.
std::optional<int> specialQtKey(QChar character) {
    const char16_t c = character.unicode();
    // Both ranges run without gaps, so the distance carries over: 0xF717 is 19 past 0xF704 and
    // gives F20.
    if (c >= 0xF704 && c <= 0xF717) return Qt::Key_F1 + (c - 0xF704);
    switch (c) {
    case 0xF700:
        return Qt::Key_Up;
    case 0xF701:
        return Qt::Key_Down;
    case 0xF702:
        return Qt::Key_Left;
    case 0xF703:
        return Qt::Key_Right;
    case 0xF728:
        return Qt::Key_Delete;
    default:
        return std::nullopt;
    }
}

std::optional<int> qtKey(const QString& key) {
    if (key.size() == 1) {
        if (const auto special = specialQtKey(key.front())) return special;
        // Qt's codes for letters and digits equal their upper-case Unicode values, so "a" becomes
        // 0x41, which is Qt::Key_A.
        return int(key.front().toUpper().unicode());
    }
    // Longer texts are names such as "Space" or "F5", which Qt parses itself.
    const QKeySequence named = QKeySequence::fromString(key, QKeySequence::PortableText);
    if (named.count() != 1) return std::nullopt;
    return int(named[0].key());
}

Qt::KeyboardModifiers qtModifiers(quint64 mask) {
    // Caps Lock and Fn bits are dropped.
    Qt::KeyboardModifiers modifiers;
    if (mask & 0x20000) modifiers |= Qt::ShiftModifier;
    if (mask & 0x40000) modifiers |= Qt::ControlModifier;
    if (mask & 0x80000) modifiers |= Qt::AltModifier;
    if (mask & 0x100000) modifiers |= Qt::MetaModifier;
    return modifiers;
}
} // namespace

bool isSpecialKeyCode(quint16 keyCode) {
    return !specialKeyEquivalent(keyCode).isEmpty();
}

QString specialKeyEquivalent(quint16 keyCode) {
    for (const auto& [code, character] : specialKeys) {
        if (code == keyCode) return QString(QChar(character));
    }
    return {};
}

QString keyEquivalentKey(quint16 keyCode) {
    // The special characters must be tried first, since keyCodeDisplayName() knows these keys too
    // and would give "F1" for 122.
    return isSpecialKeyCode(keyCode) ? specialKeyEquivalent(keyCode) : keyCodeDisplayName(keyCode);
}

QKeySequence menuKeySequence(const QString& key, quint64 modifierFlags) {
    if (key.isEmpty()) return {};
    const auto code = qtKey(key);
    if (!code) return {};
    return QKeySequence(QKeyCombination(qtModifiers(modifierFlags), Qt::Key(*code)));
}
