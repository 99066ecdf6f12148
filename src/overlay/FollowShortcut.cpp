/*
 * Passes the right to move the window between the main thread and the input monitor's thread. One
 * mutex guards the published placement, the last move and the surface: publish opens the way,
 * follow uses it or returns false, and stop closes it and hands back the last move.
 */
#include "overlay/FollowShortcut.h"

#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindow.h"
#include "platform/x11/OverlaySurface.h"

#include <utility>

namespace {
constexpr std::chrono::milliseconds raiseInterval{1000};
} // namespace

FollowShortcut::FollowShortcut(OverlaySurface* overlaySurface)
    : surface(overlaySurface) {}

void FollowShortcut::publish(Placement next) {
    const std::lock_guard guard(lock);
    if (!surface) return;
    placement = std::move(next);
    on.store(true, std::memory_order_relaxed);
}

std::optional<FollowShortcut::Moved> FollowShortcut::stop() {
    const std::lock_guard guard(lock);
    placement.reset();
    on.store(false, std::memory_order_relaxed);
    return std::exchange(moved, std::nullopt);
}

void FollowShortcut::detach() {
    // Runs before the guard is taken, as stop locks the same mutex, which is not recursive.
    stop();
    const std::lock_guard guard(lock);
    surface = nullptr;
}

// The same steps as the main thread's move, refusing whatever would do more than move the window: another
// screen, a window cut anew or resized, a raise that is due.
bool FollowShortcut::follow(QPoint p) {
    const std::lock_guard guard(lock);
    if (!placement || !surface || Screens::changeCount() != placement->screensChange) return false;
    const Clock::time_point now = Clock::now();
    if (std::chrono::duration_cast<std::chrono::milliseconds>(now - placement->raisedAt) > raiseInterval)
        return false;
    const QRect container = CursorAppsVC::containerRect(p, placement->offset, placement->size);
    const auto screen = Screens::screenUnderPointer(placement->screens, p);
    const QRect frame = screen ? screen->pixelVisibleFrame() : container;
    if (frame != placement->frame) return false;
    const QRect shown = CursorAppsWindow::shownRect(container, placement->inkShift, placement->inkSize, frame,
                                                    placement->desktop);
    // For example, at a screen border inside the desktop at x = 1000, a drawn part 50 wide
    // starting at x = 994 shows only 44 pixels; that differs from a published width of 50, so the
    // window needs a new picture and the move is refused.
    if (shown.isEmpty() || shown.size() != placement->shownSize ||
        shown.topLeft() - container.topLeft() != placement->recomposedAt)
        return false;
    surface->moveTo(shown.topLeft());
    moved = Moved{container, shown, now};
    return true;
}
