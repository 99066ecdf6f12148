#include "app/KeyEquivalent.h"

#include "settings/KeySymbols.h"
#include "settings/MenuKeyEquivalents.h"

namespace {
// The private-use characters menus use for special keys, as Qt keys.
std::optional<int> specialQtKey(QChar character) {
    const char16_t c = character.unicode();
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
        return int(key.front().toUpper().unicode());
    }
    const QKeySequence named = QKeySequence::fromString(key, QKeySequence::PortableText);
    if (named.count() != 1) return std::nullopt;
    return int(named[0].key());
}

Qt::KeyboardModifiers qtModifiers(quint64 mask) {
    Qt::KeyboardModifiers modifiers;
    if (mask & 0x20000) modifiers |= Qt::ShiftModifier;
    if (mask & 0x40000) modifiers |= Qt::ControlModifier;
    if (mask & 0x80000) modifiers |= Qt::AltModifier;
    if (mask & 0x100000) modifiers |= Qt::MetaModifier;
    return modifiers;
}
} // namespace

KeyEquivalent KeyEquivalent::from(const std::optional<CGSKeyboardShortcutDefinition>& shortcut) {
    if (!shortcut) return {};
    const quint16 code = shortcut->keyCode;
    return {isSpecialKeyCode(code) ? specialKeyEquivalent(code) : keyCodeDisplayName(code),
            shortcut->modifierFlags & menuModifierMask};
}

QKeySequence KeyEquivalent::keySequence() const {
    if (key.isEmpty()) return {};
    const auto code = qtKey(key);
    if (!code) return {};
    return QKeySequence(QKeyCombination(qtModifiers(modifierMask), Qt::Key(*code)));
}
