/*
 * Builds the General pane's recorder but hands it locatePointerShortcutField as its lookup, which
 * limits the identifiers served.
 */
#include "prefs/general/QMKeyboardShortcutView.h"

#include "prefs/general/GeneralKeyboardShortcutView.h"
#include "prefs/general/ShortcutFields.h"

KeyboardShortcutView* QMKeyboardShortcutView::make(KeyboardShortcutID shortcutIdentifier, QWidget* parent) {
    return GeneralKeyboardShortcutView::make(shortcutIdentifier, parent, locatePointerShortcutField);
}
