#pragma once

#include "settings/CGSKeyboardShortcutDefinition.h"

#include <QKeySequence>
#include <QString>
#include <optional>

// What a menu item shows for a stored global shortcut: one key and the four menu modifiers.
struct KeyEquivalent {
    static constexpr quint64 menuModifierMask = 0x1e0000;

    QString key;
    quint64 modifierMask = 0;

    static KeyEquivalent from(const std::optional<CGSKeyboardShortcutDefinition>& shortcut);
    // The same as Qt writes it in a menu (Meta is the Command key); empty when the key has no Qt name.
    QKeySequence keySequence() const;

    bool operator==(const KeyEquivalent&) const = default;
};
