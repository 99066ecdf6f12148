#include "ui/DialogPlacement.h"

#include "platform/common/Screens.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

DialogPlacement::DialogPlacement(QWidget* window, QWidget* from)
    : QObject(window)
    , window(window)
    , from(from ? from->window() : nullptr) {
    window->installEventFilter(this);
}

void DialogPlacement::place(QWidget* window, QWidget* from) {
    auto* placement = new DialogPlacement(window, from);
    // Qt makes the window on its screen as it is shown, before it says so: the screen and a place on it are
    // set now (a place of ours also keeps a dialog from choosing its own).
    const QPoint middle = placement->centre();
    if (QScreen* screen = QGuiApplication::screenAt(middle)) window->setScreen(screen);
    window->move(middle);
}

QPoint DialogPlacement::centre() const {
    if (from && from->isVisible()) return from->frameGeometry().center();
    const std::optional<ScreenInfo> screen = Screens::screenUnderPointer();
    return screen ? screen->visibleFrame.center() : QPoint();
}

// As it is shown, and again as it takes its size while being shown (a message box chooses it then), before
// Qt maps it: the place goes to the window manager with the window's first size hints. On a monitor of a
// fractional scale openbox and Qt have been seen to take a window so placed onto the first monitor once it
// is mapped: it is put back, a few times at most, so as never to fight a window manager that places
// windows itself.
bool DialogPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window) return false;
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        putBack = maximumPutBacks;
        settling = true;
        putInPlace();
    } else if (event->type() == QEvent::Resize && settling && !exposed()) {
        putInPlace();
    } else if (event->type() == QEvent::Move && settling && exposed()) {
        if (wanted.contains(window->frameGeometry().center()))
            settling = false;
        else if (putBack-- > 0)
            putInPlace();
    }
    return false;
}

bool DialogPlacement::exposed() const {
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed();
}

void DialogPlacement::putInPlace() {
    const QPoint middle = centre();
    QRect frame(QPoint(), window->frameGeometry().size());
    frame.moveCenter(middle);
    const QPoint at = WindowPlacement::onScreenAt(frame, middle, Screens::all()).topLeft();
    const QScreen* screen = QGuiApplication::screenAt(middle);
    wanted = screen ? screen->geometry() : QRect();
    window->move(at);
    // A move to where the widget already stands reaches neither the window nor the window manager, which
    // then places the window itself: the place is given to the window as well.
    if (QWindow* handle = window->windowHandle()) handle->setPosition(at);
}
