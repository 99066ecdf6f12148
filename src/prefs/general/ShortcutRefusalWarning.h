#pragma once

#include "settings/Enumerations.h"

#include <QList>
#include <QWidget>

class KeyboardShortcutView;
class QLabel;

// Under a shortcut's recorder while its hot key does not work: a warning sign and why (another program
// holds the combination, or another of Quillmere's shortcuts has it), which the recorder says too. Hidden
// while the hot key works. The General pane and setup's Shortcuts step both show it.
class ShortcutRefusalWarning : public QWidget {
    Q_OBJECT
public:
    ShortcutRefusalWarning(KeyboardShortcutID shortcutID, KeyboardShortcutView* recorder, QWidget* parent);

    // Re-reads whether the hot key is registered.
    void refresh();
    // Each save of any of these warnings' recorders, and each time one switches the hot keys back on,
    // refreshes them all: the hot keys of every row may have changed.
    static void refreshTogether(const QList<ShortcutRefusalWarning*>& warnings);

    static const QString heldElsewhereNotice;
    static const QString takenHereNotice;

private:
    KeyboardShortcutID shortcutID;
    KeyboardShortcutView* recorder;
    QLabel* text;
};
