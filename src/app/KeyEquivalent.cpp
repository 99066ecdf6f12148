/*
 * Reduces a stored shortcut to the key and modifiers a menu shows; no shortcut gives an empty key
 * without modifiers.
 */
#include "app/KeyEquivalent.h"

#include "settings/MenuKeyEquivalents.h"

KeyEquivalent KeyEquivalent::from(const std::optional<CGSKeyboardShortcutDefinition>& shortcut) {
    if (!shortcut) return {};
    const quint16 code = shortcut->keyCode;
    return {keyEquivalentKey(code), shortcut->modifierFlags & menuModifierMask};
}

QKeySequence KeyEquivalent::keySequence() const {
    return menuKeySequence(key, modifierMask);
}
