#pragma once

#include "platform/common/Screens.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

class OverlaySurface;

// What a move of the pointer items depends on, as the main thread last left it, so that the input
// monitor's thread can move the window for a motion that changes nothing but the window's position. The
// main thread publishes it after a move it handled and stops it before it touches the items again; the
// moves made meanwhile come back to it then.
class FollowShortcut {
public:
    using Clock = std::chrono::steady_clock;
    struct Placement {
        // The container's offset from the pointer and its size, as CursorAppsVC::place uses them.
        QPointF offset;
        QSizeF size;
        QList<ScreenInfo> screens;
        quint64 screensChange = 0;
        // The visible frame the window is clipped to and the desktop's bounds, the drawn part from the
        // container's top-left, the window's size and where its picture starts in the container.
        QRect frame;
        QRect desktop;
        QPoint inkShift;
        QSize inkSize;
        QSize shownSize;
        QPoint recomposedAt;
        // When the window was last raised; the main thread raises it again after a second.
        Clock::time_point raisedAt;
    };
    struct Moved {
        QRect container;
        QRect shown;
        Clock::time_point at;
    };

    explicit FollowShortcut(OverlaySurface* surface);
    void publish(Placement placement);
    bool active() const { return on.load(std::memory_order_relaxed); }
    // Ends moves off the main thread and gives the last of them. Once it returns, no move is under way.
    std::optional<Moved> stop();
    // Stops for good: the surface is going.
    void detach();
    // On any thread: moves the window for the pointer at p, when that is all the main thread would do.
    bool follow(QPoint p);

private:
    std::mutex lock;
    OverlaySurface* surface;
    std::optional<Placement> placement;
    std::optional<Moved> moved;
    std::atomic<bool> on{false};
};
