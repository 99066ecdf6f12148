#pragma once

#include "settings/Enumerations.h"

#include <QWidget>
#include <functional>

class KeyboardShortcutView;
class QLabel;

// A label and, at the trailing edge, the recorder of one stored shortcut. While the shortcut's hot key
// is refused (another program holds the combination) a warning under them says so, as does the recorder.
class ShortcutRow : public QWidget {
    Q_OBJECT
public:
    ShortcutRow(const QString& label, KeyboardShortcutID shortcutID, QWidget* parent = nullptr);

    KeyboardShortcutView* recorder() const { return control; }
    QWidget* refusalWarning() const { return warning; }
    // Re-reads whether the hot key is registered.
    void refreshNotice();
    // Run after each save of this row's recorder and whenever it switches the hot keys back on: the
    // hot keys of every row may have changed.
    std::function<void()> onHotKeysChanged;

    static const QString refusedNotice;

private:
    bool isRefused() const;
    QWidget* makeWarning();
    KeyboardShortcutID shortcutID;
    KeyboardShortcutView* control;
    QWidget* warning;
};
