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

// The window is placed as Qt maps it, when it has taken its size (a message box chooses it in its own show
// event, after the widget's): the place then goes to the window manager with the first size hints, in one
// request (openbox answers each place asked before it has taken the window, one after another, and has been
// seen to keep an earlier one). Openbox may still place the window itself, and on a monitor of another scale
// Qt may take it onto the first monitor, as it is mapped: until the window is seen, it is put back a few
// times at most. Once seen, where it stands is the user's or the window manager's.
bool DialogPlacement::eventFilter(QObject* watched, QEvent* event) {
    QWindow* handle = window->windowHandle();
    if (!handle) return false;
    const bool shown = event->type() == QEvent::Show && !event->spontaneous();
    if (watched == window && shown) {
        handle->installEventFilter(this);
    } else if (watched == handle && shown) {
        putBacks = maximumPutBacks;
        putInPlace();
    } else if (watched == window && event->type() == QEvent::Move && !handle->isExposed() &&
               (window->geometry().topLeft() - asked).manhattanLength() > 2 && putBacks-- > 0) {
        putInPlace();
    }
    return false;
}

// The frame the window manager will put around the window: that of the window it was asked from, which the
// window manager framed alike and which stands on the same monitor, else the window's own once it has one
// (while the window manager takes the window, Qt may report a frame of a nonsense size).
QMargins DialogPlacement::expectedFrame() const {
    if (const QWindow* over = from && from->isVisible() ? from->windowHandle() : nullptr)
        return over->frameMargins();
    const QMargins own = window->windowHandle()->frameMargins();
    return own.left() >= 0 && own.top() >= 0 && own.right() >= 0 && own.bottom() >= 0 ? own : QMargins();
}

// The window's size in the units of the screen holding that point: as it is mapped, Qt may hold the window
// on another monitor for a moment, in that monitor's units.
QSize DialogPlacement::sizeAt(QPoint point) const {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) return window->size();
    return (QSizeF(window->size()) * window->devicePixelRatioF() / screen->devicePixelRatio()).toSize();
}

void DialogPlacement::putInPlace() {
    const QPoint middle = centre();
    const QMargins frameMargins = expectedFrame();
    QRect frame(QPoint(), sizeAt(middle).grownBy(frameMargins));
    frame.moveCenter(middle);
    const QPoint at = WindowPlacement::onScreenAt(frame, middle, Screens::all()).topLeft() +
                      QPoint(frameMargins.left(), frameMargins.top());
    // Where the window itself stands: a move to where the widget already stands reaches neither the window
    // nor the window manager, which then places the window itself.
    asked = at;
    window->windowHandle()->setPosition(at);
}
