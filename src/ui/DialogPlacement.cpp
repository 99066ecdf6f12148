#include "ui/DialogPlacement.h"

#include "platform/common/Screens.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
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
    // Qt makes the window on its screen as it is shown, before it says so: the screen is set now.
    if (QScreen* screen = QGuiApplication::screenAt(placement->centre())) window->setScreen(screen);
}

QPoint DialogPlacement::centre() const {
    if (from && from->isVisible()) return from->frameGeometry().center();
    const std::optional<ScreenInfo> screen = Screens::screenUnderPointer();
    return screen ? screen->visibleFrame.center() : QPoint();
}

// As it is shown, and again as it takes its size while being shown (a message box chooses it then), before
// Qt maps it: the place goes to the window manager with the window's first size hints.
bool DialogPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window) return false;
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        showing = true;
        QTimer::singleShot(0, this, [this] { showing = false; });
        putInPlace();
    } else if (event->type() == QEvent::Resize && showing) {
        putInPlace();
    }
    return false;
}

void DialogPlacement::putInPlace() {
    const QPoint middle = centre();
    QRect frame(QPoint(), window->frameGeometry().size());
    frame.moveCenter(middle);
    const QPoint at = WindowPlacement::onScreenAt(frame, middle, Screens::all()).topLeft();
    window->move(at);
    // A move to where the widget already stands reaches neither the window nor the window manager, which
    // then places the window itself: the place is given to the window as well.
    if (QWindow* handle = window->windowHandle()) handle->setPosition(at);
}
