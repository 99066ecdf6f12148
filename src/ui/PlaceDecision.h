#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

// The one rule for where a framed window of ours ends, on which monitor and at which size, once something
// has moved it or changed the monitors under it. Whoever sees that happen (a drag released, a window
// manager's move, a frame or a screen changed) only reports it; this decides, from what was reported alone,
// so that every case is tested without a display. All places are in X pixels, sizes of the window itself in
// the Qt units of the monitor it ends on. Our own code placing a window (shown, raised, resized, a dialog
// centred over another) asks the same rule which monitor takes it and where it lies there, in Qt's units.
//
// - Dropped by the user with the pointer on a monitor, the window ends on that monitor; with the pointer
//   where no monitor shows, on the monitor nearest the pointer. Moved otherwise, it ends on the monitor
//   holding the middle of its title bar, else the one its title bar overlaps most, else the nearest.
// - Ending on another monitor than the one it was on, it lies wholly there, at the size it had when it was
//   last settled there, else at its own size, cut to the room there.
// - Staying on its monitor, it keeps its size and may hang past that monitor's edges that are the screen's
//   outer edges (left, right and bottom), by half its width or height at most, so that its whole title bar
//   stays on the monitor; past any other edge, where another monitor or no monitor shows, it is moved in.
class PlaceDecision {
public:
    struct Monitor {
        QRect frame;
        // The area windows may take, less the panels.
        QRect room;
        // X pixels per Qt unit.
        qreal scale = 1;
    };
    // Who moved the window: the user by its title bar, the window manager or another program, or nobody
    // (the monitors changed under it).
    enum class Mover { user, windowManager, screens };
    struct Situation {
        QList<Monitor> monitors;
        // The window's frame, decoration included, before and after the change.
        QRect before, after;
        // The decoration the window manager draws around the window; its top is the title bar.
        QMargins frame;
        // Where the pointer was as the user let go.
        std::optional<QPoint> pointer;
        Mover mover = Mover::windowManager;
        // The window's own size, without the frame, in Qt units.
        QSize own;
        // The size it had when it was last settled on each monitor (by index), in that monitor's Qt units.
        QList<std::optional<QSize>> firstSizes;
    };
    struct Outcome {
        // None: there is no monitor at all, and the window is left as it is.
        std::optional<int> monitor;
        // The frame, decoration included.
        QRect frame;
        // The window itself, without the frame, in the Qt units of that monitor.
        QSize size;
        // Whether the window comes onto another monitor than the one it was on.
        bool changesMonitor = false;
    };

    static Outcome decide(const Situation& situation);

    // The size a window takes coming onto a monitor, before any cut to the room there: the one it had when
    // it was last settled there, else its own (its size before any cut to fit a monitor).
    static QSize sizeOnArrival(const std::optional<QSize>& hadThere, QSize own);

    // The monitor that takes a frame our own code places: the one nearest where the user holds it, else the
    // one holding its title bar, else the one holding the most of it, else the one nearest the pointer
    // (asked only then).
    static std::optional<int> monitorFor(const QList<Monitor>& monitors, const QRect& frame, int titleBar,
                                         std::optional<QPoint> held, const std::function<QPoint()>& pointer);
    // The frame, no larger than the area, moved as little as it takes to lie wholly within it.
    static QRect keptIn(const QRect& frame, const QRect& area);
    // The monitor holding the point, else the one nearest it; none when there are none.
    static std::optional<int> nearest(const QList<Monitor>& monitors, QPoint point);

private:
    // The monitor holding the middle of the title bar, else the one the title bar overlaps most; none when
    // it overlaps none.
    static std::optional<int> holding(const QList<Monitor>& monitors, const QRect& frame, int titleBar);
    static std::optional<int> under(const Situation& situation, const QRect& frame);
    static std::optional<int> target(const Situation& situation);
    static QSize sizeThere(const Situation& situation, int from, int to);
    static QPoint placedOn(const Situation& situation, const Monitor& monitor, QSize frame, bool overhang);
};
