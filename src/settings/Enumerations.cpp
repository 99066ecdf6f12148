/*
 * Turns stored texts and numbers into enumeration values, with a fallback for unknown styles but
 * no value for an unknown shortcut.
 */
#include "settings/Enumerations.h"

OutlineStyle outlineStyleFromStored(const QString& text) {
    if (text == QLatin1String("softGlow")) return OutlineStyle::glow;
    // Unknown text gives a visible outline, not `off`.
    return fromRawValue<OutlineStyle>(text).value_or(OutlineStyle::solid);
}

ClockBackgroundStyle clockBackgroundStyleFromStored(const QString& text) {
    if (text == QLatin1String("glassPill") || text == QLatin1String("pill"))
        return ClockBackgroundStyle::pill;
    return ClockBackgroundStyle::none;
}

std::optional<KeyboardShortcutID> keyboardShortcutIDFromRawValue(long long rawValue) {
    // The enumerators fill 0 to 5 without gaps, so a range check suffices before the cast.
    if (rawValue < 0 || rawValue > 5) return std::nullopt;
    return static_cast<KeyboardShortcutID>(rawValue);
}
