#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// With no window manager to choose, the keyboard focus goes back to the window of ours that last had it
// when the window that has it now closes (a window opened over setup, a question over Settings): the X
// server would hand it to no window at all. A window manager chooses by itself, and is left to.
class FocusReturn : public QObject {
    Q_OBJECT
public:
    // Once, at start, for the whole program.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    void activated(QWidget* window);
    void closed(QWidget* window);
    void returnFocus(const QPointer<QWidget>& closed);

    // The windows that had the focus, the last one last.
    QList<QPointer<QWidget>> focused;
};
