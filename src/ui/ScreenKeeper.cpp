#include "ui/ScreenKeeper.h"

#include "platform/common/Screens.h"
#include "platform/x11/FrameWatch.h"
#include "platform/x11/Pointer.h"
#include "ui/PlaceDecision.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSizeF>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Long enough that a drag still under way is not taken for its end.
constexpr int settleMs = 400;
// How soon a drag still held is looked at again for its release.
constexpr int heldMs = 50;
} // namespace

ScreenKeeper::ScreenKeeper(QWidget* window)
    : QObject(window)
    , window(window) {
    settled.setSingleShot(true);
    settled.setInterval(settleMs);
    connect(&settled, &QTimer::timeout, this, [this] {
        if (!dragGoesOn(settled)) keepSoon();
    });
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

// Kept on its screen in the frame the window manager will likely put around it, so that the window manager
// has no title bar to put above the screen's top, nor a window too tall to move up for, even for the moment
// before the keeper sees the frame. Rounded up, so that a frame of a fraction of a unit still lies on the
// screen. In the units of the screen it stands on, where it will be made.
void ScreenKeeper::fitBeforeShown() {
    if (window->isVisible() || window->isMaximized() || window->isFullScreen()) return;
    expected = FrameWatch::expectedFrame();
    const QScreen* there = QGuiApplication::screenAt(window->geometry().center());
    if (expected && there) {
        const qreal scale = there->devicePixelRatio();
        const auto units = [scale](int side) { return int(std::ceil(side / scale)); };
        WindowPlacement::expectFrame(window, {units(expected->left()), units(expected->top()),
                                              units(expected->right()), units(expected->bottom())});
        fit();
    }
    placeByOwnCorner();
}

// The place asked for the window is its own top-left, not its frame's (static gravity), from the first
// request on, as Qt asks once a window is made: i3 takes any place asked for the window's own corner,
// whatever the window says, and would stand a frame asked at the screen's top a title bar above it. A place
// given to a window not made yet is its frame's, unless given with its size; given so, it still counts as
// no size of the window's own code.
void ScreenKeeper::placeByOwnCorner() {
    const bool sized = window->testAttribute(Qt::WA_Resized);
    window->setGeometry(window->geometry());
    window->setAttribute(Qt::WA_Resized, sized);
}

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window) return false;
    switch (event->type()) {
    case QEvent::Show:
        shown();
        break;
    case QEvent::Move:
        // The button first: one question of the X server, where the title bar takes several.
        if (buttonHeld() || heldByTitleBar()) dragged = true;
        dropped.start();
        [[fallthrough]];
    case QEvent::Resize:
        if (event->type() == QEvent::Resize) rememberSize();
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
    if (FrameWatch* watch = FrameWatch::watch(handle)) {
        connect(watch, &FrameWatch::frameChanged, this, &ScreenKeeper::frameChanged, Qt::UniqueConnection);
        connect(watch, &FrameWatch::destroyedElsewhere, this, &ScreenKeeper::closeGone,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    }
}

// Destroyed by another program or the window manager (xdotool's windowclose, say), the window is closed as
// if the user had closed it, so that whoever opened it forgets it and undoes what it did for it (the
// shortcuts paused while the settings window shows); one that refuses to close is hidden.
void ScreenKeeper::closeGone() {
    if (window->isVisible() && !window->close()) window->hide();
}

// Read as it is announced: the window manager may change it again before the window keeps still. The same
// frame announced again is no change. A resize of ours asks for room for every frame announced yet. The
// first frame announced frames the window: one placed by its own corner stays where it is as the window
// manager frames it, and Qt reports no move.
void ScreenKeeper::frameChanged() {
    takeFrame(frameNow());
    reframed.start();
    if (!framed && window->isVisible()) {
        framed = true;
        keepFramed();
    }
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

// The pointer on the window's title bar as the window moves, in X pixels: the user drags the window by it.
// Asked of the X server: during a window manager's drag Qt may hold another place for the window, in another
// monitor's units.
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

// Where the user lets go of a window dragged by its title bar: where the pointer is once the window keeps
// still. Some window managers move the window only as the button is let go, or put it elsewhere than the
// pointer left it (fluxbox), so the pointer on the title bar at the last move says too little.
bool ScreenKeeper::buttonHeld() const {
    QWindow* handle = window->windowHandle();
    const FrameWatch* watch = handle && window->isVisible() ? FrameWatch::watch(handle) : nullptr;
    return watch && watch->buttonHeld();
}

// A drag the pointer's button still holds has not ended, however long the window keeps still: xfwm4 moves
// the window only while its drag lasts, ignores our requests meanwhile, and reports nothing once the button
// is let go. The timer then looks again soon, and once the button is let go, waits from then as after any
// move: the window manager may still move the window as the drag ends.
bool ScreenKeeper::dragGoesOn(QTimer& timer) {
    if (dragged && buttonHeld()) {
        timer.start(heldMs);
        return true;
    }
    if (timer.interval() == settleMs) return false;
    timer.start(settleMs);
    return true;
}

std::optional<QPoint> ScreenKeeper::heldAt() const {
    return dragged ? std::optional(Pointer::location()) : std::nullopt;
}

// Where the window is held, in the units of the monitor nearest that point, as the screens' places are.
WindowPlacement::Desktop ScreenKeeper::desktopNow() const {
    WindowPlacement::Desktop desktop = WindowPlacement::Desktop::now();
    const std::optional<QPoint> pixel = heldAt();
    const std::optional<int> monitor =
        pixel ? PlaceDecision::nearest(
                    WindowPlacement::monitorsOf(desktop.screens, WindowPlacement::Units::pixels), *pixel)
              : std::nullopt;
    if (monitor) desktop.held = desktop.screens[*monitor].fromPixels(*pixel).toPoint();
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
    const bool roomChanged = std::exchange(roomChangedSinceKept, false) || framedOtherThanExpected();
    // A maximised or full-screen window takes the monitor's size from the window manager.
    const bool sized = window->isMaximized() || window->isFullScreen();
    const std::optional<QPoint> at = arrivalHere();
    if (left && left->scale != window->devicePixelRatioF() && !sized) {
        arrive(left->size, at);
    } else if (roomChanged && !sized) {
        // Cut again below where the new room is still too small.
        takeOwnSize(window->size(), ownSize(window->size()), std::nullopt);
        emit mayChooseSize();
    }
    scale = window->devicePixelRatioF();
    fit();
    frame = frameNow();
    confirmSoon();
    rememberSize();
}

// Sized before it was shown for the frame expected, the window takes its size again as when the room on its
// monitor changes, once the window manager has framed it otherwise (openbox's answer for a window that may
// be resized has a handle that a window of fixed size never gets).
bool ScreenKeeper::framedOtherThanExpected() {
    QWindow* handle = window->windowHandle();
    const FrameWatch* watch = expected && handle ? FrameWatch::watch(handle) : nullptr;
    const std::optional<QMargins> framed = watch ? watch->frame() : std::nullopt;
    return framed && std::exchange(expected, std::nullopt) != *framed;
}

void ScreenKeeper::confirmSoon() {
    confirmsLeft = maximumConfirms;
    apartAt.reset();
    confirm.start();
}

// A window manager that is still moving the window (xfwm4, while its title bar is held) takes the size it is
// given but keeps the window where the drag has it, and tells Qt nothing: once the window keeps still, a
// window that the X server has elsewhere than Qt holds, and partly off its screen there, is moved onto it
// again, until the drag has ended. A window the user moved, which Qt knows where to find, is left alone; so
// is one moved just now, whose move a busy program has not read yet: the window must have stood apart from
// Qt's place at the same place at the confirm before too.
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
    if (std::exchange(apartAt, *pixel) != *pixel) {
        if (--confirmsLeft > 0) confirm.start();
        return;
    }
    // Qt is told first where the window stands: it sends no move to the place it thinks the window has.
    handle->setPosition(inner.topLeft());
    handle->setPosition(placed.topLeft() + QPoint(room.left(), room.top()));
    if (--confirmsLeft > 0) confirm.start();
}

// The size the window had on the monitor it is on when it was last there, unless its own code sized it
// since (another settings pane).
std::optional<QSize> ScreenKeeper::sizeHadHere() const {
    const QWindow* handle = window->windowHandle();
    const QScreen* here = handle ? handle->screen() : nullptr;
    const auto found = here ? sizesHad.constFind(here->name()) : sizesHad.constEnd();
    return found == sizesHad.constEnd() ? std::nullopt : std::optional(*found);
}

// Kept for the monitor the window is on once it has settled there. A size the window's own code chose while
// it stayed on its monitor, and not on our asking after a change of monitor, makes the sizes it had on
// the others stale.
void ScreenKeeper::rememberSize() {
    const QWindow* handle = window->windowHandle();
    const QScreen* here = handle ? handle->screen() : nullptr;
    if (!here || !window->isVisible() || settled.isActive() || window->isMaximized() ||
        window->isFullScreen())
        return;
    const QSize size = window->size();
    const bool ours = confirm.isActive();
    if (!ours && sizesHad.value(here->name(), size) != size) sizesHad.clear();
    sizesHad.insert(here->name(), size);
}

// The place the last drop decided for the window, once: only on the monitor it was dropped onto.
std::optional<QPoint> ScreenKeeper::arrivalHere() {
    const std::optional<std::pair<QString, QPoint>> was = std::exchange(arrival, std::nullopt);
    const QWindow* handle = window->windowHandle();
    const QScreen* here = handle ? handle->screen() : nullptr;
    return was && here && here->name() == was->first ? std::optional(was->second) : std::nullopt;
}

// Its size before it was cut to fit a monitor, while it still has the size it was cut to.
QSize ScreenKeeper::ownSize(QSize now) const {
    return cut && cut->to == now ? cut->own.size : now;
}

// Come onto a monitor of another scale, the window takes the size the one rule gives it there. Back on a
// monitor it was on, that is the size it had there, which its own code chose there; else it is asked for
// again, and goes to the window manager in the new screen's pixels with the window's size limits (Qt sends
// them with each size), and its own code may choose again.
void ScreenKeeper::arrive(QSize left, std::optional<QPoint> at) {
    const std::optional<QSize> had = sizeHadHere();
    const QSize size = PlaceDecision::sizeOnArrival(had, ownSize(left));
    if (had) {
        cut.reset();
        takeSizeHadHere(size, at);
        return;
    }
    takeOwnSize(left, size, at);
    emit mayChooseSize();
}

// Limits that hold the size first for a window whose size is fixed, as its own code fixes it.
void ScreenKeeper::takeSizeHadHere(QSize size, std::optional<QPoint> at) {
    if (window->minimumSize() != window->maximumSize()) {
        resizeOnScreen(size, at);
        return;
    }
    const WindowPlacement::Desktop desktop = desktopNow();
    const QRect placed = WindowPlacement::placedOnScreen(window, size, desktop, at);
    if (placed.topLeft() != window->geometry().topLeft()) moveFirst(placed.topLeft(), desktop);
    WindowPlacement::apply(window, placed);
}

// The size the window left with, or the one it had before it was cut to fit the screen it left, with the
// limits it had then.
void ScreenKeeper::takeOwnSize(QSize left, QSize size, std::optional<QPoint> at) {
    const std::optional<Cut> was = std::exchange(cut, std::nullopt);
    if (!was || was->to != left) {
        resizeOnScreen(size, at);
        return;
    }
    const Limits& own = was->own;
    // Limits that hold both sizes first, so that neither resizes the window on its own.
    window->setMinimumSize(own.minimum.boundedTo(left));
    window->setMaximumSize(own.maximum.expandedTo(left));
    resizeOnScreen(size, at);
    window->setMinimumSize(own.minimum);
    window->setMaximumSize(own.maximum);
}

// In one step, its frame moved as little as it takes toward lying on its screen; the size is not cut to it.
void ScreenKeeper::resizeOnScreen(QSize size, std::optional<QPoint> at) {
    const WindowPlacement::Desktop desktop = desktopNow();
    const QRect placed = WindowPlacement::placedOnScreen(window, size, desktop, at);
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
// window overlaps none, so each move that has stopped is reported to the one rule, in X pixels, and its
// answer applied: a window dropped on another monitor is moved wholly onto it there, and is then on that
// screen for Qt, which gives it that monitor's scale and size as any window coming onto a monitor; one left
// on its monitor is moved as far as the rule says.
void ScreenKeeper::keepDropped() {
    if (dragGoesOn(dropped)) return;
    QWindow* handle = window->windowHandle();
    FrameWatch* watch = handle && window->isVisible() ? FrameWatch::watch(handle) : nullptr;
    const std::optional<QPoint> origin = watch ? watch->origin() : std::nullopt;
    if (!origin || settled.isActive() || window->isMaximized() || window->isFullScreen()) return;
    const QMargins around = watch->frame().value_or(QMargins());
    const QSize pixels = (QSizeF(window->size()) * window->devicePixelRatioF()).toSize();
    const QRect outer = QRect(*origin, pixels).marginsAdded(around);
    const QList<ScreenInfo> screens = Screens::all();
    const PlaceDecision::Situation situation = situationAt(outer, around, screens);
    const PlaceDecision::Outcome outcome = PlaceDecision::decide(situation);
    arrival.reset();
    if (!outcome.monitor) return;
    const QPoint inside(around.left(), around.top());
    const ScreenInfo& there = screens[*outcome.monitor];
    if (outcome.changesMonitor && there.screen)
        arrival =
            std::pair(there.screen->name(), there.fromPixels(outcome.frame.topLeft() + inside).toPoint());
    // Onto another monitor at the size it has: wholly there, so that Qt takes that screen for it and the
    // window then takes its size there, where the decision puts it at that size.
    const QRect moved = outcome.changesMonitor
                            ? PlaceDecision::keptIn(QRect(outcome.frame.topLeft(), outer.size()),
                                                    situation.monitors[*outcome.monitor].room)
                            : outcome.frame;
    if (moved.topLeft() == outer.topLeft()) return;
    lastKept = QRect(moved.topLeft(), outer.size());
    watch->requestOrigin(moved.topLeft() + inside);
}

// The move that has stopped, as the one rule takes it: the window's own size is the one it had before it was
// cut to fit a monitor, and the size it first had on each monitor the one it last settled at there.
PlaceDecision::Situation ScreenKeeper::situationAt(const QRect& outer, const QMargins& around,
                                                   const QList<ScreenInfo>& screens) {
    PlaceDecision::Situation situation;
    situation.monitors = WindowPlacement::monitorsOf(screens, WindowPlacement::Units::pixels);
    situation.before = std::exchange(lastKept, outer);
    situation.after = outer;
    situation.frame = around;
    situation.pointer = heldAt();
    situation.mover = dragged ? PlaceDecision::Mover::user : PlaceDecision::Mover::windowManager;
    dragged = false;
    situation.own = ownSize(window->size());
    for (const ScreenInfo& screen : screens) {
        const auto had = screen.screen ? sizesHad.constFind(screen.screen->name()) : sizesHad.constEnd();
        situation.firstSizes.append(had == sizesHad.constEnd() ? std::nullopt : std::optional(*had));
    }
    return situation;
}
