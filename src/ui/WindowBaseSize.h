#pragma once

#include <QObject>

// Gives every window of ours a base size of nothing as it is shown. On a scaled desktop Qt sends the window
// manager a resize step of one pixel for a window that has none, and with it the window's base size, which
// is -1 by -1 unless set: fluxbox then makes the window 65535 pixels square, an invisible frame that takes
// the clicks on every monitor beside it.
class WindowBaseSize : public QObject {
    Q_OBJECT
public:
    // Once, at start, for the whole program.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
