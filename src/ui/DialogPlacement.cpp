#include "ui/DialogPlacement.h"

#include "platform/common/Screens.h"
#include "platform/x11/FrameWatch.h"
#include "ui/ScreenKeeper.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <optional>

DialogPlacement::DialogPlacement(QWidget* window, QWidget* from)
    : QObject(window)
    , window(window)
    , from(from ? from->window() : nullptr) {
    window->installEventFilter(this);
}

void DialogPlacement::place(QWidget* window, QWidget* from) {
    // Over a window another program has destroyed, Qt would make the box on the monitor it last had for that
    // window, and the window manager would place it for a window that is no more: it stands on its own.
    if (QWidget* over = window->parentWidget(); over && !shows(over->window()))
        window->setParent(nullptr, window->windowFlags());
    auto* placement = new DialogPlacement(window, from && shows(from->window()) ? from : nullptr);
    // Qt makes the window on its screen as it is shown, before it says so: the screen and a place on it are
    // set now. A place given to the widget is its frame's, so Qt asks the window manager to put the frame
    // there (north-west gravity) from then on: i3 puts a frame where a window asks to stand, whatever it
    // says.
    const QPoint middle = placement->centre();
    if (QScreen* screen = QGuiApplication::screenAt(middle)) window->setScreen(screen);
    window->move(middle);
}

bool DialogPlacement::placing(const QWidget* window) {
    const auto* placement = window->findChild<DialogPlacement*>(QString(), Qt::FindDirectChildrenOnly);
    return placement && !placement->handedOver;
}

// Shown, and not destroyed by another program, which Qt never learns.
bool DialogPlacement::shows(const QWidget* window) {
    const FrameWatch* watch = window->windowHandle() ? FrameWatch::watch(window->windowHandle()) : nullptr;
    return window->isVisible() && !(watch && watch->gone());
}

QPoint DialogPlacement::centre() const {
    if (from && shows(from)) return from->frameGeometry().center();
    const std::optional<ScreenInfo> screen = WindowPlacement::screenAtPointer();
    return screen ? screen->visibleFrame.center() : QPoint();
}

// The window is placed as Qt maps it, when it has taken its size (a message box chooses it in its own show
// event, after the widget's): the place then goes to the window manager with the first size hints. Openbox
// may still place the window itself as it takes it, and Qt then takes the window onto that place's monitor,
// keeping its pixels, which on a monitor of another scale is another size: until it is seen, while it stands
// elsewhere or at another size, it is put back, a few times at most. Once seen, it is handed over: where it
// stands then is the user's or the window manager's, unless the window manager stood it by its own corner
// where its frame was asked (i3, after a put-back it took late), which is put right as it is handed over or,
// for a put-back the window manager takes only after the window is shown, as it first moves or resizes the
// window: Qt may report no move then, holding a place it took from the frame for the window's own.
bool DialogPlacement::eventFilter(QObject* watched, QEvent* event) {
    QWindow* handle = window->windowHandle();
    if (!handle || putting) return false;
    const QEvent::Type type = event->type();
    const bool shown = type == QEvent::Show && !event->spontaneous();
    if (handedOver) {
        const bool moved = (type == QEvent::Move || type == QEvent::Resize) && !standsAt(asked);
        if (moved) putOwnCornerRight();
        if (moved || type == QEvent::Hide) finish();
    } else if (watched == window && shown) {
        handle->installEventFilter(this);
    } else if (watched == handle && shown) {
        own = window->size();
        putBacks = maximumPutBacks;
        putInPlace();
    } else if (own.isEmpty()) {
        return false;
    } else if (watched == window && (type == QEvent::Move || type == QEvent::Resize) &&
               !handle->isExposed() && !standsAsked() && putBacks-- > 0) {
        putInPlace(ownCornerTaken());
    } else if (watched == handle && type == QEvent::Expose && handle->isExposed()) {
        putRightAsShown();
        handOver();
    }
    return false;
}

// The frame the window manager will put around the window: that of the window it was asked from, which the
// window manager framed alike and which stands on the same monitor, else the window's own once it has one
// (while the window manager takes the window, Qt may report a frame of a nonsense size).
QMargins DialogPlacement::expectedFrame() const {
    if (const QWindow* over = from && shows(from) ? from->windowHandle() : nullptr)
        return over->frameMargins();
    const QMargins own = window->windowHandle()->frameMargins();
    return own.left() >= 0 && own.top() >= 0 && own.right() >= 0 && own.bottom() >= 0 ? own : QMargins();
}

// Until Qt knows the window's frame, it reports the place asked for the frame as the window's own: that echo
// is no move of the window manager's. Put back on it, the window would go where it stands already, or, under
// i3, which puts a frame where a window asks to be mapped but the window itself where it asks to go later,
// by the frame's size off the middle.
bool DialogPlacement::standsAsked() const {
    const QScreen* screen = QGuiApplication::screenAt(centre());
    const QPoint at = window->geometry().topLeft();
    const bool echo = window->windowHandle()->frameMargins().isNull() && at == sent;
    return ((at - asked).manhattanLength() <= 2 || echo || standsAt(asked)) && window->size() == own &&
           (!screen || window->windowHandle()->screen() == screen);
}

// Where the window manager has put the window itself where its frame was asked to stand (i3 does so with a
// request after the window is mapped), the frame is asked for that much further in: by the frame the window
// has.
QPoint DialogPlacement::ownCornerTaken() const {
    const QMargins known = window->windowHandle()->frameMargins();
    return !known.isNull() && standsAt(sent) && !standsAt(asked) ? QPoint(known.left(), known.top())
                                                                 : QPoint();
}

// Whether the window's top-left pixel stands at that place as the X server has it: Qt may report the place
// asked before the window manager has answered, or a frame's place as the window's own as it learns the
// frame.
bool DialogPlacement::standsAt(QPoint place) const {
    const FrameWatch* watch = FrameWatch::watch(window->windowHandle());
    const std::optional<QPoint> pixel = watch ? watch->origin() : std::nullopt;
    return pixel && (Screens::fromPixels(*pixel).toPoint() - place).manhattanLength() <= 2;
}

// On the monitor of the place first, so that the size is taken in its units. A move to where the widget
// already stands would reach neither the window nor the window manager, which then places the window itself:
// the place goes to the window.
void DialogPlacement::putInPlace(QPoint lag) {
    const QScopedValueRollback<bool> guard(putting, true);
    QWindow* handle = window->windowHandle();
    const QPoint middle = centre();
    if (QScreen* screen = QGuiApplication::screenAt(middle); screen && screen != handle->screen())
        handle->setScreen(screen);
    const QMargins frameMargins = expectedFrame();
    QRect frame(QPoint(), own.grownBy(frameMargins));
    frame.moveCenter(middle);
    const QPoint corner = WindowPlacement::onScreenAt(frame, middle, Screens::all()).topLeft();
    asked = corner + QPoint(frameMargins.left(), frameMargins.top());
    if (handle->size() != own) handle->resize(own);
    if (!lag.isNull()) cornerLag = lag;
    sent = corner + cornerLag;
    handle->setFramePosition(sent);
}

// Once, whatever is left of the put-backs: the window manager has stood the window where it will be seen.
void DialogPlacement::putOwnCornerRight() {
    if (const QPoint lag = ownCornerTaken(); !lag.isNull()) putInPlace(lag);
}

// As it is first seen. A window manager may also have mapped it on another monitor, one of its own choice
// (i3 maps a window on the workspace it has the focus on, and moves it to another monitor's only when it is
// asked to once shown): it is put back once more.
void DialogPlacement::putRightAsShown() {
    if (!ownCornerTaken().isNull())
        putOwnCornerRight();
    else if (!onMonitorAsked() && putBacks-- > 0)
        putInPlace();
}

// Whether the window's top-left pixel is on the monitor the window was asked onto, as the X server has it.
bool DialogPlacement::onMonitorAsked() const {
    const FrameWatch* watch = FrameWatch::watch(window->windowHandle());
    const std::optional<QPoint> pixel = watch ? watch->origin() : std::nullopt;
    return !pixel || QGuiApplication::screenAt(Screens::fromPixels(*pixel).toPoint()) ==
                         QGuiApplication::screenAt(asked);
}

// Once only. A put-back may still be on its way to the window manager, which i3 would take by the window's
// own corner: until the window first stands elsewhere than asked, or is hidden, it is looked at for that.
void DialogPlacement::handOver() {
    if (QWindow* handle = window->windowHandle()) handle->removeEventFilter(this);
    handedOver = true;
    ScreenKeeper::watch(window);
    if (putBacks == maximumPutBacks) finish();
}

// The window keeps no placement after.
void DialogPlacement::finish() {
    window->removeEventFilter(this);
    own = QSize();
    setParent(nullptr);
    deleteLater();
}
