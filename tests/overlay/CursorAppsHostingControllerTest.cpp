/*
 * Checks when the overlay asks for animation frames and how far apart they come. The fixture joins
 * a model, a window and both controllers; each step then changes the timers, the settings or the
 * window's opacity and reads the hosting controller straight afterwards, without running the event
 * loop, so the answer has to follow every change at once.
 */
#include "overlay/CursorAppsHostingController.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"

#include <gtest/gtest.h>

namespace {
class OverlayHosting : public ::testing::Test {
protected:
    OverlayHosting()
        : vc(model, window)
        , hosting(model, vc, window) {
        model.update([](OverlayState& s) { s.timerEnabled = true; });
        vc.viewWillAppear();
        hosting.viewWillAppear();
        vc.place(QPoint(300, 300));
    }
    static TimerEntry timer(double remaining, TimerState state = TimerState::running) {
        return {"t", 0, std::nullopt, 100, remaining, state, false};
    }
    // Declared first so that the environment is in place before the model, window and controllers
    // are built; the controllers come last because they are constructed from the others.
    TempEnv env;
    ViewModel model;
    CursorAppsWindow window;
    CursorAppsVC vc;
    CursorAppsHostingController hosting;
};
} // namespace

TEST_F(OverlayHosting, FramesRunOnlyWhileAPulsingTimerIsOnScreen) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    model.setActiveTimers({timer(50)});
    // The picture goes out from the event loop.
    ASSERT_TRUE(waitUntil([this] { return window.isVisible(); }, 5000)) << "the items never showed";
    EXPECT_FALSE(hosting.animating()) << "a calm timer needs no frames";

    // 5 of 100 seconds left pulses, while 50 of 100 did not.
    model.setActiveTimers({timer(5)});
    EXPECT_TRUE(hosting.animating());
    // 1000 / 15 is 66.7 ms, rounded up so the rate stays below the limit; 1000 / 30 gives 34
    // likewise.
    EXPECT_EQ(hosting.frameInterval(), 67) << "no more than 15 frames a second";
    model.update([](OverlayState& s) { s.timerVisualization = TimerVisualizationType::radial; });
    EXPECT_EQ(hosting.frameInterval(), 34) << "no more than 30 frames a second";

    window.setContainerOpacity(0);
    EXPECT_FALSE(hosting.animating()) << "nothing to show while hidden";
    window.setContainerOpacity(1);
    EXPECT_TRUE(hosting.animating());

    model.setActiveTimers({timer(5, TimerState::paused)});
    EXPECT_FALSE(hosting.animating());
    model.setActiveTimers({timer(5)});
    model.update([](OverlayState& s) { s.timerEnabled = false; });
    EXPECT_FALSE(hosting.animating());
}
