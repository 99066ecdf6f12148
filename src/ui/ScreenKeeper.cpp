#include "ui/ScreenKeeper.h"

#include "platform/common/Screens.h"
#include "platform/x11/FrameWatch.h"
#include "platform/x11/Pointer.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSizeF>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {
// Long enough that a drag still under way is not taken for its end.
constexpr int settleMs = 400;
} // namespace

ScreenKeeper::ScreenKeeper(QWidget* window)
    : QObject(window)
    , window(window) {
    settled.setSingleShot(true);
    settled.setInterval(settleMs);
    connect(&settled, &QTimer::timeout, this, &ScreenKeeper::keepSoon);
    reframed.setSingleShot(true);
    reframed.setInterval(settleMs);
    connect(&reframed, &QTimer::timeout, this, &ScreenKeeper::keepReframed);
    dropped.setSingleShot(true);
    dropped.setInterval(settleMs);
    connect(&dropped, &QTimer::timeout, this, &ScreenKeeper::keepDropped);
    confirm.setSingleShot(true);
    confirm.setInterval(settleMs);
    connect(&confirm, &QTimer::timeout, this, &ScreenKeeper::confirmKept);
    window->installEventFilter(this);
}

ScreenKeeper* ScreenKeeper::watch(QWidget* window) {
    if (auto* keeper = window->findChild<ScreenKeeper*>(QString(), Qt::FindDirectChildrenOnly)) return keeper;
    auto* keeper = new ScreenKeeper(window);
    // A window handed over once shown is taken as it stands.
    if (window->isVisible()) keeper->shown();
    return keeper;
}

void ScreenKeeper::shown() {
    scale = window->devicePixelRatioF();
    watchFrame();
    framed = window->frameGeometry() != window->geometry();
    if (framed) keepFramed();
}

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window) return false;
    switch (event->type()) {
    case QEvent::Show:
        shown();
        break;
    case QEvent::Move:
        held = heldByTitleBar();
        dropped.start();
        [[fallthrough]];
    case QEvent::Resize:
        if (!framed && window->frameGeometry() != window->geometry()) {
            framed = true;
            keepFramed();
        } else if (settled.isActive()) {
            settled.start();
        }
        if (reframed.isActive()) reframed.start();
        if (confirm.isActive()) confirm.start();
        break;
    default:
        break;
    }
    return false;
}

// Qt says so before it reports the window's pixels in the new screen's units, so the size is still the
// one the window had; its scale is already the new one.
void ScreenKeeper::screenChanged() {
    if (!before) before = Extent{window->size(), scale};
    if (QWindow* handle = window->windowHandle()) watchScreen(handle->screen());
    settled.start();
}

void ScreenKeeper::watchScreen(QScreen* now) {
    if (screen == now) return;
    if (screen) disconnect(screen, nullptr, this, nullptr);
    screen = now;
    if (screen) connect(screen, &QScreen::availableGeometryChanged, this, &ScreenKeeper::roomChanged);
}

// Kept once the change has settled: a resized screen may say so in steps.
void ScreenKeeper::roomChanged() {
    if (!window->isVisible()) return;
    roomChangedSinceKept = true;
    settled.start();
}

// Each time it is shown: Qt makes the window anew when it is shown again after some changes.
void ScreenKeeper::watchFrame() {
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    connect(handle, &QWindow::screenChanged, this, &ScreenKeeper::screenChanged, Qt::UniqueConnection);
    watchScreen(handle->screen());
    if (FrameWatch* watch = FrameWatch::watch(handle))
        connect(watch, &FrameWatch::frameChanged, this, &ScreenKeeper::frameChanged, Qt::UniqueConnection);
}

// Read as it is announced: the window manager may change it again before the window keeps still. The same
// frame announced again is no change. A resize of ours asks for room for every frame announced yet.
void ScreenKeeper::frameChanged() {
    takeFrame(frameNow());
    reframed.start();
}

// A frame read before its announcement has come is a change all the same: the announcement then finds
// nothing new, and the frame before must still be the one the window had.
void ScreenKeeper::takeFrame(const QMargins& now) {
    WindowPlacement::tookFrame(window, now);
    if (now != frame) frameBefore = std::exchange(frame, now);
}

// A frame that stands past the screen's edge, where the frame before the last change did not: the window is
// taken back onto the screen, as little as it takes. The frames are asked once the window has kept still: the
// window manager may move the window for a moment as it changes the frame, or keep the frame's corner in
// place rather than the window, so the frame before counts where either would have left it. A window the user
// put partly off the screen is left there, and a frame that comes back to one the window was placed with
// moves nothing (openbox adds its handle while a window's size is not fixed, and may take it away only
// later, which a window resized by its own animation did not make room for); a window on its way to
// another screen is kept once it has settled there.
void ScreenKeeper::keepReframed() {
    takeFrame(frameNow());
    const QRect inner = window->geometry();
    const QRect around = inner.marginsAdded(frameBefore - roundingSlack());
    const QRect atCorner =
        around.translated(frameBefore.left() - frame.left(), frameBefore.top() - frame.top());
    const WindowPlacement::Desktop desktop = desktopNow();
    const bool was = liesOnScreen(around, desktop) || liesOnScreen(atCorner, desktop);
    if (was && !liesOnScreen(inner.marginsAdded(frame + roundingSlack()), desktop) && !settled.isActive() &&
        window->isVisible())
        fit();
}

// The pointer on the window's title bar as the window moves, in X pixels: the user drags the window by it,
// and drops it where the pointer is at the last move. Asked of the X server: during a window manager's drag
// Qt may hold another place for the window, in another monitor's units.
std::optional<QPoint> ScreenKeeper::heldByTitleBar() const {
    QWindow* handle = window->windowHandle();
    const FrameWatch* watch = handle && window->isVisible() ? FrameWatch::watch(handle) : nullptr;
    const std::optional<QPoint> origin = watch ? watch->origin() : std::nullopt;
    const std::optional<QMargins> around = watch ? watch->frame() : std::nullopt;
    if (!origin || !around || around->top() <= 0) return std::nullopt;
    const int width = qRound(window->width() * window->devicePixelRatioF());
    const QRect bar(origin->x() - around->left(), origin->y() - around->top(),
                    around->left() + width + around->right(), around->top());
    const QPoint pointer = Pointer::location();
    return bar.contains(pointer) ? std::optional(pointer) : std::nullopt;
}

WindowPlacement::Desktop ScreenKeeper::desktopNow() const {
    WindowPlacement::Desktop desktop = WindowPlacement::Desktop::now();
    desktop.held = held;
    return desktop;
}

// Wholly on the available area of a screen.
bool ScreenKeeper::liesOnScreen(const QRect& outer, const WindowPlacement::Desktop& desktop) {
    return WindowPlacement::onScreen(outer, desktop) == outer;
}

// On a scaled desktop Qt rounds the frame's and the window's sizes apart, by up to a unit on each side.
QMargins ScreenKeeper::roundingSlack() const {
    const int unit = window->devicePixelRatioF() == 1 ? 0 : 1;
    return {unit, unit, unit, unit};
}

// Asked of the window manager where it says, in Qt's units: the window reads it again only once it has moved
// or been resized after a change, and the widget holds the frame of its last move or resize.
QMargins ScreenKeeper::frameNow() const {
    QWindow* handle = window->windowHandle();
    if (!handle) return {};
    const FrameWatch* watch = FrameWatch::watch(handle);
    const std::optional<QMargins> announced = watch ? watch->frame() : std::nullopt;
    if (!announced) return handle->frameMargins();
    const qreal scale = window->devicePixelRatioF();
    return {qRound(announced->left() / scale), qRound(announced->top() / scale),
            qRound(announced->right() / scale), qRound(announced->bottom() / scale)};
}

// At once, and again once it has settled: before the window manager has framed a window Qt may take
// another window's frame for its own.
void ScreenKeeper::keepFramed() {
    keepSoon();
    settled.start();
}

// After the events of the change: Qt resizes a window for its new screen only once it has said so.
void ScreenKeeper::keepSoon() {
    QMetaObject::invokeMethod(this, &ScreenKeeper::keep, Qt::QueuedConnection);
}

void ScreenKeeper::keep() {
    const std::optional<Extent> left = std::exchange(before, std::nullopt);
    const bool roomChanged = std::exchange(roomChangedSinceKept, false);
    // A maximised or full-screen window takes the monitor's size from the window manager.
    const bool sized = window->isMaximized() || window->isFullScreen();
    if (left && left->scale != window->devicePixelRatioF() && !sized) {
        // Asked for again, the size goes to the window manager in the new screen's pixels, and with it
        // (Qt sends them with each size) the window's size limits.
        takeOwnSize(left->size);
        emit mayChooseSize();
    } else if (roomChanged && !sized) {
        // Cut again below where the new room is still too small.
        takeOwnSize(window->size());
        emit mayChooseSize();
    }
    scale = window->devicePixelRatioF();
    fit();
    frame = frameNow();
    confirmSoon();
}

void ScreenKeeper::confirmSoon() {
    confirmsLeft = maximumConfirms;
    confirm.start();
}

// A window manager that is still moving the window (xfwm4, while its title bar is held) takes the size it is
// given but keeps the window where the drag has it, and tells Qt nothing: once the window keeps still, a
// window that the X server has elsewhere than Qt holds, and partly off its screen there, is moved onto it
// again, until the drag has ended. A window the user moved, which Qt knows where to find, is left alone.
void ScreenKeeper::confirmKept() {
    QWindow* handle = window->windowHandle();
    const FrameWatch* watch = handle && window->isVisible() ? FrameWatch::watch(handle) : nullptr;
    const std::optional<QPoint> pixel = watch ? watch->origin() : std::nullopt;
    if (!pixel) return;
    const QRect inner(Screens::fromPixels(*pixel).toPoint(), window->size());
    if ((inner.topLeft() - window->geometry().topLeft()).manhattanLength() <= 2) return;
    const QMargins room = frameNow() + roundingSlack();
    const QRect outer = inner.marginsAdded(room);
    const QRect placed = WindowPlacement::onScreen(outer, desktopNow());
    if (placed == outer) return;
    // Qt is told first where the window stands: it sends no move to the place it thinks the window has.
    handle->setPosition(inner.topLeft());
    handle->setPosition(placed.topLeft() + QPoint(room.left(), room.top()));
    if (--confirmsLeft > 0) confirm.start();
}

// The size the window left with, or the one it had before it was cut to fit the screen it left.
void ScreenKeeper::takeOwnSize(QSize left) {
    const std::optional<Cut> was = std::exchange(cut, std::nullopt);
    if (!was || was->to != left) {
        resizeOnScreen(left);
        return;
    }
    const Limits& own = was->own;
    // Limits that hold both sizes first, so that neither resizes the window on its own.
    window->setMinimumSize(own.minimum.boundedTo(left));
    window->setMaximumSize(own.maximum.expandedTo(left));
    resizeOnScreen(own.size);
    window->setMinimumSize(own.minimum);
    window->setMaximumSize(own.maximum);
}

// In one step, its frame moved as little as it takes toward lying on its screen; the size is not cut to it.
void ScreenKeeper::resizeOnScreen(QSize size) {
    const WindowPlacement::Desktop desktop = desktopNow();
    const QRect placed = WindowPlacement::placedOnScreen(window, size, desktop);
    if (placed.topLeft() != window->geometry().topLeft()) moveFirst(placed.topLeft(), desktop);
    window->setGeometry(placed);
}

// Asked of the X server before Qt asks for the new size: Qt sends the window's size limits first, in the
// pixels of the screen it is on now, which after a change of scale are new, and a window manager holds the
// window to new limits where it stands (openbox then keeps the enlarged window on the screen it overlaps
// most, which may be the one it left).
void ScreenKeeper::moveFirst(QPoint to, const WindowPlacement::Desktop& desktop) {
    QWindow* handle = window->windowHandle();
    FrameWatch* watch = handle ? FrameWatch::watch(handle) : nullptr;
    const auto screen = std::find_if(desktop.screens.begin(), desktop.screens.end(),
                                     [&](const ScreenInfo& each) { return each.frame.contains(to); });
    if (watch && screen != desktop.screens.end()) watch->requestOrigin(screen->toPixels(to));
}

void ScreenKeeper::fit() {
    const Limits now{window->size(), window->minimumSize(), window->maximumSize()};
    const QPoint was = window->pos();
    WindowPlacement::bringOnScreen(window, desktopNow());
    if ((window->pos() != was || window->size() != now.size) && !confirm.isActive()) confirmSoon();
    if (window->size() == now.size) return;
    // A window cut again keeps what it had before the first cut.
    cut = Cut{cut && cut->to == now.size ? cut->own : now, window->size()};
}

// Qt takes another screen for a window only where the window overlaps it, and keeps the one it had while the
// window overlaps none: dropped below a shorter monitor with its title bar held just inside it, a window kept
// the size and scale of the monitor it came from, its title bar below that one and its body where no monitor
// shows it; dropped with most of it still on the monitor it came from, the same. Moved in X pixels wholly
// onto the monitor the pointer held it on, the window is then on that screen for Qt, and is kept there as
// any window coming onto a monitor is. A window the user leaves partly off the monitor it is on stays.
void ScreenKeeper::keepDropped() {
    QWindow* handle = window->windowHandle();
    FrameWatch* watch = handle && window->isVisible() ? FrameWatch::watch(handle) : nullptr;
    const std::optional<QPoint> origin = watch ? watch->origin() : std::nullopt;
    if (!origin || settled.isActive() || window->isMaximized() || window->isFullScreen()) return;
    const QMargins around = watch->frame().value_or(QMargins());
    const QSize pixels = (QSizeF(window->size()) * window->devicePixelRatioF()).toSize();
    const QRect outer = QRect(*origin, pixels).marginsAdded(around);
    const QRect bar(outer.topLeft(), QSize(outer.width(), std::max(around.top(), 1)));
    const QList<ScreenInfo> screens = Screens::all();
    const auto holding = std::find_if(screens.begin(), screens.end(), [&](const ScreenInfo& each) {
        return held && each.pixelFrame().contains(*held);
    });
    const ScreenInfo* target = nullptr;
    if (holding != screens.end()) {
        if (holding->screen == handle->screen()) return;
        target = &*holding;
    } else {
        if (std::any_of(screens.begin(), screens.end(),
                        [&](const ScreenInfo& each) { return each.pixelFrame().intersects(bar); }))
            return;
        target = nearest(screens, bar);
    }
    if (!target) return;
    const QRect placed = WindowPlacement::keptIn(outer, target->pixelVisibleFrame());
    watch->requestOrigin(placed.topLeft() + QPoint(around.left(), around.top()));
}

// The screen whose frame lies nearest the middle of the rectangle, in X pixels.
const ScreenInfo* ScreenKeeper::nearest(const QList<ScreenInfo>& screens, const QRect& pixels) {
    const QPoint middle = pixels.center();
    const auto distance = [&](const ScreenInfo& screen) {
        const QRect frame = screen.pixelFrame();
        const int across = std::max({frame.left() - middle.x(), 0, middle.x() - frame.right()});
        const int down = std::max({frame.top() - middle.y(), 0, middle.y() - frame.bottom()});
        return qint64(across) * across + qint64(down) * down;
    };
    const auto found =
        std::min_element(screens.begin(), screens.end(),
                         [&](const ScreenInfo& a, const ScreenInfo& b) { return distance(a) < distance(b); });
    return found == screens.end() ? nullptr : &*found;
}
