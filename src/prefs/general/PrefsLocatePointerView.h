#pragma once

#include <QWidget>

class KeyboardShortcutView;

// A small pane with the recorder of the centre-pointer shortcut. No tab of the settings window shows
// it; a window that embeds it gets this behaviour.
class PrefsLocatePointerView : public QWidget {
    Q_OBJECT
public:
    explicit PrefsLocatePointerView(QWidget* parent = nullptr);

    KeyboardShortcutView* recorder() const { return control; }
    QSize sizeHint() const override { return {520, 360}; }

    static const QString label;

private:
    KeyboardShortcutView* control;
};
