#pragma once

#include "settings/Enumerations.h"

class KeyboardShortcutView;
class QWidget;

// The locate-pointer pane's recorder: the General pane's, serving only the centre-pointer and
// locate-pointer shortcuts. For any other identifier it shows nothing stored and its save changes no
// field, yet still writes and applies the settings.
class QMKeyboardShortcutView {
public:
    static KeyboardShortcutView* make(KeyboardShortcutID shortcutIdentifier, QWidget* parent = nullptr);
};
