#pragma once

#include "settings/Enumerations.h"

#include <QWidget>

class KeyboardShortcutView;
class ShortcutRefusalWarning;

// A label and, at the trailing edge, the recorder of one stored shortcut. While the shortcut's hot key
// is refused a warning under them says why, as does the recorder.
class ShortcutRow : public QWidget {
    Q_OBJECT
public:
    ShortcutRow(const QString& label, KeyboardShortcutID shortcutID, QWidget* parent = nullptr);

    KeyboardShortcutView* recorder() const { return control; }
    ShortcutRefusalWarning* refusalWarning() const { return warning; }

private:
    KeyboardShortcutView* control;
    ShortcutRefusalWarning* warning;
};
