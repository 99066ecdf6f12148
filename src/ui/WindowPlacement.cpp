#include "ui/WindowPlacement.h"

#include "platform/x11/Pointer.h"
#include "ui/PlaceDecision.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

WindowPlacement::Desktop WindowPlacement::Desktop::now() {
    return {Screens::all(), std::nullopt, std::nullopt};
}

namespace {

// Asked of the window while it has one, which reads it again as the window manager changes it; the widget
// holds the frame of the window's last move or resize.
QMargins frameOf(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle()) return handle->frameMargins();
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

constexpr char widestFrameKey[] = "quillmereWidestFrame";
constexpr char expectedFrameKey[] = "quillmereExpectedFrame";
constexpr char broughtKey[] = "quillmereBrought";

// The widest frame the window manager has given the window yet, with that one, in the units of the screen
// the window is on; until it has given one, the frame expected. Kept in X pixels: a frame seen on a monitor
// of another scale is as many units there as it has pixels over that scale, and would leave the window
// short or far from the top here. The frame expected is no frame given: it may be wider than the one that
// comes (openbox's answer for a window that may be resized has a handle a window of fixed size never gets).
QMargins widestWith(const QWidget* window, const QMargins& now) {
    const qreal scale = window->devicePixelRatioF();
    const QMargins seen = window->property(widestFrameKey).value<QMargins>();
    const QMargins pixels = now * scale;
    const QMargins widest(std::max(pixels.left(), seen.left()), std::max(pixels.top(), seen.top()),
                          std::max(pixels.right(), seen.right()), std::max(pixels.bottom(), seen.bottom()));
    if (widest != seen)
        const_cast<QWidget*>(window)->setProperty(widestFrameKey, QVariant::fromValue(widest));
    if (widest.isNull()) return window->property(expectedFrameKey).value<QMargins>();
    // Whole units, as Qt gives a frame: the room asked on a scaled desktop has a unit to spare on each side.
    const auto units = [scale](int side) { return int(side / scale); };
    return {units(widest.left()), units(widest.top()), units(widest.right()), units(widest.bottom())};
}

// Openbox adds a resize handle to the frame while a window's size is not fixed, as it is until a window is
// first placed, so Qt may report either frame; a size asked with the narrower one would leave the handle
// past the screen's edge.
QMargins marginsOf(const QWidget* window) {
    return widestWith(window, frameOf(window));
}

// The frame's size as asked of the area: on a scaled desktop Qt rounds the frame's and the window's sizes
// apart (a frame of an odd number of pixels is a fraction of a unit), which can leave a pixel or two of
// the frame past what it reports, so a framed window asks a unit more on each side.
QMargins askedMargins(const QWidget* window) {
    const QMargins frame = marginsOf(window);
    const qreal scale = window->devicePixelRatioF();
    if (frame.isNull() || scale == 1) return frame;
    return frame + QMargins(1, 1, 1, 1);
}

// The window's geometry within a frame asked with askedMargins(): in the middle across, so that the window
// stands centred where it was asked to be, and at the top, where a resize keeps it.
QPoint offsetWithin(const QWidget* window) {
    return {askedMargins(window).left(), marginsOf(window).top()};
}

QRect withinFrame(const QRect& frame, const QWidget* window) {
    return {frame.topLeft() + offsetWithin(window), frame.size().shrunkBy(askedMargins(window))};
}

QRect frameAround(const QRect& geometry, const QWidget* window) {
    return {geometry.topLeft() - offsetWithin(window), geometry.size().grownBy(askedMargins(window))};
}

// Where the window's own frame stands around that geometry: a window's position is its frame's.
QPoint frameCorner(const QRect& geometry, const QWidget* window) {
    const QMargins real = marginsOf(window);
    return geometry.topLeft() - QPoint(real.left(), real.top());
}

// What to move the window to for its geometry to stand there: QWidget::move() adds the frame of the window's
// last move or resize, and the window manager may have changed the frame since.
QPoint positionFor(const QRect& geometry, const QWidget* window) {
    return geometry.topLeft() - (window->geometry().topLeft() - window->pos());
}

} // namespace

QList<PlaceDecision::Monitor> WindowPlacement::monitorsOf(const QList<ScreenInfo>& screens, Units units) {
    QList<PlaceDecision::Monitor> monitors;
    for (const ScreenInfo& screen : screens) {
        if (units == Units::pixels)
            monitors.append({screen.pixelFrame(), screen.pixelVisibleFrame(), screen.scale});
        else
            monitors.append({screen.frame, screen.visibleFrame, screen.scale});
    }
    return monitors;
}

std::optional<ScreenInfo> WindowPlacement::screenAtPointer() {
    const QList<ScreenInfo> screens = Screens::all();
    const std::optional<int> monitor =
        PlaceDecision::nearest(monitorsOf(screens, Units::pixels), Pointer::location());
    return monitor ? std::optional(screens[*monitor]) : std::nullopt;
}

// Held by its top row, which lies in its title bar.
QRect WindowPlacement::onScreen(const QRect& frame, const Desktop& desktop) {
    const std::optional<int> monitor =
        PlaceDecision::monitorFor(monitorsOf(desktop.screens, Units::qt), frame, 1, desktop.held, [&] {
            return desktop.pointer ? *desktop.pointer : Screens::pointerInQtCoordinates().toPoint();
        });
    return monitor ? PlaceDecision::keptIn(frame, desktop.screens[*monitor].visibleFrame) : frame;
}

QRect WindowPlacement::onScreenAt(const QRect& frame, QPoint point, const QList<ScreenInfo>& screens) {
    const std::optional<int> monitor = PlaceDecision::nearest(monitorsOf(screens, Units::qt), point);
    return monitor ? PlaceDecision::keptIn(frame, screens[*monitor].visibleFrame) : frame;
}

std::optional<WindowPlacement::Move> WindowPlacement::lastMove(const QWidget* window) {
    const QVariant brought = window->property(broughtKey);
    return brought.isValid() ? std::optional(brought.value<Move>()) : std::nullopt;
}

// A move from where the last one left the window continues it.
void WindowPlacement::recordMove(QWidget* window, QPoint to) {
    QPoint from = frameCorner(window->geometry(), window);
    if (const std::optional<Move> last = lastMove(window); last && last->to == from) from = last->from;
    window->setProperty(broughtKey, QVariant::fromValue(Move{from, to}));
}

void WindowPlacement::bringOnScreen(QWidget* window, const Desktop& desktop) {
    const QRect frame = frameAround(window->geometry(), window);
    const QRect placed = onScreen(frame, desktop);
    if (placed == frame) return;
    const QRect geometry = withinFrame(placed, window);
    recordMove(window, frameCorner(geometry, window));
    if (placed.size() == frame.size())
        window->move(positionFor(geometry, window));
    else if (window->minimumSize() == window->maximumSize())
        apply(window, geometry);
    else
        window->setGeometry(geometry);
}

QRect WindowPlacement::placedOnScreen(const QWidget* window, QSize size, const Desktop& desktop,
                                      std::optional<QPoint> at) {
    const QRect geometry(at.value_or(window->geometry().topLeft()), size);
    const QRect frame = frameAround(geometry, window);
    return geometry.translated(onScreen(frame, desktop).topLeft() - frame.topLeft());
}

void WindowPlacement::tookFrame(const QWidget* window, const QMargins& frame) {
    widestWith(window, frame);
}

void WindowPlacement::expectFrame(QWidget* window, const QMargins& frame) {
    window->setProperty(expectedFrameKey, QVariant::fromValue(frame));
}

void WindowPlacement::apply(QWidget* window, const QRect& geometry) {
    // Moved at its old size first, so that a window manager which holds the window to its new limits
    // resizes it at its new place. The limits then change in one step: a window that could be resized for a
    // moment would have openbox add a resize handle to its frame.
    window->setGeometry(QRect(geometry.topLeft(), window->size()));
    window->setFixedSize(geometry.size());
}

void WindowPlacement::begin(const QRect& frame, const Desktop& desktop, std::optional<Move> brought) {
    const bool broughtFromOurs =
        brought && brought->to == frame.topLeft() && placedAt.contains(brought->from);
    const bool ours = placedAt.contains(frame.topLeft()) || keptOnScreen(frame, desktop) || broughtFromOurs;
    if (!anchor || !ours) {
        anchor = anchorOf(frame);
        placedAt.clear();
    }
    if (!onAnyScreen(*anchor, desktop)) anchor = anchorOf(onScreen(frame, desktop));
    if (!placedAt.isEmpty()) placedAt = {placedAt.last()};
}

void WindowPlacement::begin(const QWidget* window, const Desktop& desktop) {
    begin(window->frameGeometry(), desktop, lastMove(window));
}

QRect WindowPlacement::frameFor(QSize size, const Desktop& desktop) {
    const QPoint top = anchor.value_or(QPoint());
    const QRect wanted(QPoint(top.x() - (size.width() - 1) / 2, top.y()), size);
    const QRect placed = onScreen(wanted, desktop);
    if (placedAt.isEmpty() || placedAt.last() != placed.topLeft()) placedAt.append(placed.topLeft());
    return placed;
}

QRect WindowPlacement::geometryFor(const QWidget* window, QSize size, const Desktop& desktop) {
    const QRect geometry = withinFrame(frameFor(size.grownBy(askedMargins(window)), desktop), window);
    // Taken as where the window's own frame stands, which is what begin() is given.
    placedAt.last() = frameCorner(geometry, window);
    return geometry;
}

// Where the last place given would be once a frame of this size there is moved onto the screen: the window
// manager gave the window a larger frame (another theme, a resize handle) and the window was moved back
// onto the screen for it, which is no move of the user's.
bool WindowPlacement::keptOnScreen(const QRect& frame, const Desktop& desktop) const {
    return !placedAt.isEmpty() &&
           onScreen(QRect(placedAt.last(), frame.size()), desktop).topLeft() == frame.topLeft();
}

QPoint WindowPlacement::anchorOf(const QRect& frame) {
    return {frame.center().x(), frame.top()};
}

bool WindowPlacement::onAnyScreen(QPoint point, const Desktop& desktop) {
    return std::any_of(desktop.screens.begin(), desktop.screens.end(),
                       [&](const ScreenInfo& screen) { return screen.visibleFrame.contains(point); });
}
