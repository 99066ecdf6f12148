#pragma once

#include <QWidget>

class QKeyEvent;

// A top-level window whose text fields take paste, copy, cut and select-all from the keyboard
// (Control with V, C, X or A, whatever other modifiers are held), sent to whatever has the focus.
class EditableWindow : public QWidget {
    Q_OBJECT
public:
    explicit EditableWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~EditableWindow() override;

    // True when the focused widget took the editing command; otherwise the key goes its usual way.
    bool performKeyEquivalent(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
