#include "ui/PlaceDecision.h"

#include <QSizeF>
#include <algorithm>
#include <cmath>

namespace {

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect common = a & b;
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

QRect bounds(const QList<PlaceDecision::Monitor>& monitors) {
    QRect all;
    for (const PlaceDecision::Monitor& monitor : monitors)
        all |= monitor.frame;
    return all;
}

// The title bar of a frame; a window without one is held by its top row.
QRect titleBarOf(const QRect& frame, int titleBar) {
    return {frame.topLeft(), QSize(frame.width(), std::max(titleBar, 1))};
}

} // namespace

std::optional<int> PlaceDecision::nearest(const QList<Monitor>& monitors, QPoint point) {
    const auto distance = [&](const Monitor& monitor) {
        const QRect frame = monitor.frame;
        const qint64 across = std::max({frame.left() - point.x(), 0, point.x() - frame.right()});
        const qint64 down = std::max({frame.top() - point.y(), 0, point.y() - frame.bottom()});
        return across * across + down * down;
    };
    const auto found =
        std::min_element(monitors.begin(), monitors.end(),
                         [&](const Monitor& a, const Monitor& b) { return distance(a) < distance(b); });
    if (found == monitors.end()) return std::nullopt;
    return int(found - monitors.begin());
}

std::optional<int> PlaceDecision::holding(const QList<Monitor>& monitors, const QRect& frame, int titleBar) {
    const QRect bar = titleBarOf(frame, titleBar);
    const QPoint middle = bar.center();
    std::optional<int> most;
    qint64 mostShared = 0;
    for (int i = 0; i < monitors.size(); ++i) {
        if (monitors[i].frame.contains(middle)) return i;
        if (const qint64 shared = overlap(bar, monitors[i].frame); shared > mostShared) {
            most = i;
            mostShared = shared;
        }
    }
    return most;
}

// A window whose title bar is on no monitor is on the one nearest the title bar's middle.
std::optional<int> PlaceDecision::under(const Situation& situation, const QRect& frame) {
    const int titleBar = situation.frame.top();
    if (const std::optional<int> found = holding(situation.monitors, frame, titleBar)) return found;
    return nearest(situation.monitors, titleBarOf(frame, titleBar).center());
}

std::optional<int> PlaceDecision::target(const Situation& situation) {
    if (situation.mover == Mover::user && situation.pointer)
        return nearest(situation.monitors, *situation.pointer);
    return under(situation, situation.after);
}

// A window whose title bar stands above every monitor (asked to grow past the top of one) is on the one
// holding the most of it; a window of ours off every monitor (its own gone, say) comes to where the user is.
std::optional<int> PlaceDecision::monitorFor(const QList<Monitor>& monitors, const QRect& frame, int titleBar,
                                             std::optional<QPoint> held,
                                             const std::function<QPoint()>& pointer) {
    if (held) return nearest(monitors, *held);
    if (const std::optional<int> found = holding(monitors, frame, titleBar)) return found;
    if (const std::optional<int> found = holding(monitors, frame, frame.height())) return found;
    return monitors.isEmpty() ? std::nullopt : nearest(monitors, pointer());
}

QRect PlaceDecision::keptIn(const QRect& frame, const QRect& area) {
    const QSize size = frame.size().boundedTo(area.size());
    const auto within = [](int start, int length, int from, int room) {
        return std::clamp(start, from, from + std::max(0, room - length));
    };
    return {QPoint(within(frame.left(), size.width(), area.left(), area.width()),
                   within(frame.top(), size.height(), area.top(), area.height())),
            size};
}

QSize PlaceDecision::sizeOnArrival(const std::optional<QSize>& hadThere, QSize own) {
    return hadThere.value_or(own);
}

// Staying on its monitor the window keeps its size; coming onto another, the size it takes on arrival.
// Either is cut to the room there.
QSize PlaceDecision::sizeThere(const Situation& situation, int from, int to) {
    const Monitor& there = situation.monitors[to];
    const QSize pixels = situation.after.size().shrunkBy(situation.frame);
    const QSize now = (QSizeF(pixels) / situation.monitors[from].scale).toSize();
    QSize size = now;
    if (to != from)
        size = sizeOnArrival(to < situation.firstSizes.size() ? situation.firstSizes[to] : std::nullopt,
                             situation.own.isValid() ? situation.own : now);
    // Whole units only: a unit more would stand a pixel past the room.
    const QSize roomPixels = there.room.size().shrunkBy(situation.frame);
    const QSize room(int(std::floor(roomPixels.width() / there.scale)),
                     int(std::floor(roomPixels.height() / there.scale)));
    return size.boundedTo(room);
}

// The frame of that size where it was left, moved as little as it takes to lie on the monitor's room, or,
// where it may hang over, to keep half of it there along the screen's outer edges.
QPoint PlaceDecision::placedOn(const Situation& situation, const Monitor& monitor, QSize frame,
                               bool overhang) {
    const QRect room = monitor.room;
    const QRect screen = bounds(situation.monitors);
    const int width = frame.width(), height = frame.height();
    int left = room.left(), right = room.right() + 1 - width;
    int top = room.top(), bottom = room.bottom() + 1 - height;
    if (overhang && monitor.frame.left() == screen.left()) left -= width / 2;
    if (overhang && monitor.frame.right() == screen.right()) right += width / 2;
    if (overhang && monitor.frame.bottom() == screen.bottom())
        bottom += std::min(height / 2, height - std::max(situation.frame.top(), 1));
    const QPoint at = situation.after.topLeft();
    return {std::clamp(at.x(), left, std::max(left, right)), std::clamp(at.y(), top, std::max(top, bottom))};
}

PlaceDecision::Outcome PlaceDecision::decide(const Situation& situation) {
    const std::optional<int> to = target(situation);
    if (!to) return {std::nullopt, situation.after, situation.after.size().shrunkBy(situation.frame), false};
    const QRect before = situation.before.isValid() ? situation.before : situation.after;
    const int from = under(situation, before).value_or(*to);
    const Monitor& monitor = situation.monitors[*to];
    const QSize size = sizeThere(situation, from, *to);
    const QSize pixels = QSize(qRound(size.width() * monitor.scale), qRound(size.height() * monitor.scale))
                             .grownBy(situation.frame)
                             .boundedTo(monitor.room.size());
    const QPoint at = placedOn(situation, monitor, pixels, *to == from);
    return {to, QRect(at, pixels), size, *to != from};
}
