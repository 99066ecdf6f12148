/*
 * Turns a shortcut identifier into a pointer to its field inside the caller's Settings object, for
 * reading or writing in place; the pointer lasts no longer than that object.
 */
#include "prefs/general/ShortcutFields.h"

Settings::Shortcut* shortcutField(Settings& settings, KeyboardShortcutID identifier) {
    switch (identifier) {
    case KeyboardShortcutID::appAdditions:
        return &settings.cursorAppListShortcut;
    case KeyboardShortcutID::locatePointer:
        return &settings.spotlightEffectShortcut;
    case KeyboardShortcutID::centerPointer:
        return &settings.centerCursorShortcut;
    case KeyboardShortcutID::clearIcons:
        return &settings.clearAppIconsShortcut;
    case KeyboardShortcutID::setTimer:
        return &settings.setTimerShortcut;
    case KeyboardShortcutID::clearCompletedTimer:
        return &settings.clearCompletedTimerShortcut;
    }
    // Reached by a value without a case above, so callers must expect null.
    return nullptr;
}

// Narrows shortcutField to two identifiers: setTimer gives null here, though shortcutField has a
// field for it.
Settings::Shortcut* locatePointerShortcutField(Settings& settings, KeyboardShortcutID identifier) {
    const bool served =
        identifier == KeyboardShortcutID::centerPointer || identifier == KeyboardShortcutID::locatePointer;
    return served ? shortcutField(settings, identifier) : nullptr;
}
