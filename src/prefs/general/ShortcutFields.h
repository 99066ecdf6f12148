#pragma once

#include "settings/Enumerations.h"
#include "settings/Settings.h"

// The one mapping of a recorder's shortcut identifier to the settings field it reads and writes; the
// stored definition's identifier is the identifier's raw value.
Settings::Shortcut* shortcutField(Settings& settings, KeyboardShortcutID identifier);
// The same for the locate-pointer pane, which serves only the centre-pointer and locate-pointer shortcuts.
Settings::Shortcut* locatePointerShortcutField(Settings& settings, KeyboardShortcutID identifier);
