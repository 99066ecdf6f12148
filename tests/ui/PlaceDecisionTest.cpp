/*
 * Checks where a window's frame ends up on desks of monitors with different heights and scales.
 * The constants at the top form the desks and the expected frames; the first test feeds each row
 * of its table to decide and compares monitor, frame and size. The second asks monitorFor alone,
 * with a pointer callback that records whether it was called, and the third has keptIn fit a frame
 * into one area. No window is opened: it is all rectangle arithmetic, with y growing downwards.
 */
#include "ui/PlaceDecision.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using Monitor = PlaceDecision::Monitor;
using Mover = PlaceDecision::Mover;

// A desk of three monitors of different heights and scales: below the two short ones lies space no monitor
// shows, and only the middle one reaches the screen's bottom.
const Monitor left{QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900), 1};
// Its 1080 rows reach 180 below the left monitor and 312 below the right one.
const Monitor middle{QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080), 2};
// Ends at x 4726, the screen's right edge. A frame 1052 wide that must fit wholly therefore starts
// at 3674 at most.
const Monitor right{QRect(3360, 0, 1366, 768), QRect(3360, 0, 1366, 768), 1.5};
// The order matters: the expected monitors are indexes into this list, 0 left, 1 middle, 2 right.
const QList<Monitor> desk{left, middle, right};
// A laptop beside a full-HD monitor at 200 %, and beside one of 1366x768 at 150 %.
const Monitor laptop{QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), 1};
// Starts where the laptop ends but reaches 360 rows further down, so a drop at y 1000 can only be
// on this one.
const Monitor fullHd{QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080), 2};
const Monitor threeHalves{QRect(1280, 0, 1366, 768), QRect(1280, 0, 1366, 768), 1.5};

// A title bar of 22 pixels, borders of 1 and a handle of 5 at the bottom.
const QMargins decoration(1, 22, 1, 5);
// The content's size in unscaled units. A frame is this times the monitor's scale plus the
// decoration, 2 across and 27 down: 702 x 627 at scale 1. At scale 2 the height would be 1227,
// over the 1080 there are, so whole units are cut: 1053 / 2 gives 526, and 526 * 2 + 27 is 1079.
// At 1.5, 741 / 1.5 gives 494 and a frame of 768.
const QSize own(700, 600);
// The settings window at its own size on the left monitor, and cut to the middle one's height.
const QSize onLeft(702, 627), onMiddle(1402, 1079), onRight(1052, 768);
// 900 - 627 = 273 is the lowest the frame can stand and still end on the left monitor.
const QRect leftWhole(QPoint(0, 273), onLeft);
// One row shorter than the monitor, so both y 0 and y 1 keep it wholly on it.
const QRect middleWhole(QPoint(1700, 0), onMiddle);
// As tall as the monitor, so y 0 is the only place where it fits.
const QRect rightWhole(QPoint(3360, 0), onRight);

// Where a frame stands when the pointer holds the middle of its title bar at that point.
QRect heldAt(QPoint pointer, QSize frame) {
    // The held point is half the width in and 11 rows down. A frame of 1402 held at (700, 1000)
    // starts at (-1, 989).
    return {pointer - QPoint(frame.width() / 2, decoration.top() / 2), frame};
}

struct Case {
    const char* what;
    QList<Monitor> monitors;
    // The frame before the move and the one it was given by it; the two are equal where the
    // monitors changed and the window did not.
    QRect before, after;
    // Empty where no pointer held the window: moves by the window manager and changes of the
    // screens.
    std::optional<QPoint> pointer;
    Mover mover;
    // By monitor index, the unscaled size the window first had there. An empty list or entry means
    // none yet, and the size then comes from own. With 700 x 510 at scale 2 the frame is 510 * 2 +
    // 27 = 1047 high, so its lowest y on the middle monitor is 33.
    QList<std::optional<QSize>> firstSizes;
    // Empty when there is no monitor to choose.
    std::optional<int> monitor;
    QRect frame;
    // In unscaled units and without the decoration, unlike frame, which is in screen pixels.
    QSize size;
};

} // namespace

// Every drop, move and change of monitors the window meets, each with the monitor, the frame and the size it
// ends at.
TEST(PlaceDecision, EachWindowEndsOnOneMonitorAtItsSizeThere) {
    // A frame going to another monitor keeps its top left corner as far as the new size fits: held
    // at (1430, 300) it starts at (729, 289), and at 702 x 627 only y has to change, to 273.
    // Within its monitor it may hang past the screen's outer edge by half: at x 4400 only 326 of
    // 1052 columns show, so it goes back to 4726 - 526 = 4200, while at 4100 it stays.
    const Case cases[] = {
        {"dropped with the pointer below the left monitor: wholly on it, at its own size",
         desk,
         middleWhole,
         heldAt({700, 1000}, onMiddle),
         QPoint(700, 1000),
         Mover::user,
         {},
         0,
         leftWhole,
         own},
        {"dropped with the pointer below the right monitor: on it, the nearest, not the farthest",
         desk,
         middleWhole,
         heldAt({4000, 900}, onMiddle),
         QPoint(4000, 900),
         Mover::user,
         {},
         2,
         rightWhole,
         QSize(700, 494)},
        {"dropped onto the left monitor's right edge, most of it still over the middle one",
         desk,
         middleWhole,
         heldAt({1430, 300}, onMiddle),
         QPoint(1430, 300),
         Mover::user,
         {},
         0,
         QRect(QPoint(729, 273), onLeft),
         own},
        {"dropped onto the left monitor's bottom edge, its body below it",
         desk,
         middleWhole,
         heldAt({700, 890}, onMiddle),
         QPoint(700, 890),
         Mover::user,
         {},
         0,
         leftWhole,
         own},
        {"dropped onto the right monitor's right edge, past the screen",
         desk,
         middleWhole,
         heldAt({4700, 300}, onMiddle),
         QPoint(4700, 300),
         Mover::user,
         {},
         2,
         QRect(QPoint(3674, 0), onRight),
         QSize(700, 494)},
        {"dropped 6 pixels above the right monitor's bottom",
         desk,
         middleWhole,
         heldAt({4000, 762}, onMiddle),
         QPoint(4000, 762),
         Mover::user,
         {},
         2,
         rightWhole,
         QSize(700, 494)},
        {"back on the middle monitor: the size it first had there, not the one it came with",
         desk,
         leftWhole,
         heldAt({2400, 300}, onLeft),
         QPoint(2400, 300),
         Mover::user,
         {std::nullopt, QSize(700, 510)},
         1,
         QRect(1958, 33, 1402, 1047),
         QSize(700, 510)},
        {"first on the middle monitor: its own size, cut to the monitor's height in whole units",
         desk,
         leftWhole,
         heldAt({2400, 300}, onLeft),
         QPoint(2400, 300),
         Mover::user,
         {},
         1,
         QRect(QPoint(1958, 1), onMiddle),
         QSize(700, 526)},
        {"dragged within the right monitor partly off the screen's right edge: stays",
         desk,
         rightWhole,
         QRect(QPoint(4100, 0), onRight),
         QPoint(4626, 11),
         Mover::user,
         {},
         2,
         QRect(QPoint(4100, 0), onRight),
         QSize(700, 494)},
        {"dragged past the screen's right edge by more than half: half stays on the monitor",
         desk,
         rightWhole,
         QRect(QPoint(4400, 0), onRight),
         QPoint(4700, 11),
         Mover::user,
         {},
         2,
         QRect(QPoint(4200, 0), onRight),
         QSize(700, 494)},
        {"dragged within the left monitor partly off its left edge, the screen's: stays",
         desk,
         leftWhole,
         QRect(QPoint(-300, 100), onLeft),
         QPoint(51, 111),
         Mover::user,
         {},
         0,
         QRect(QPoint(-300, 100), onLeft),
         own},
        {"dragged within the left monitor partly below it, where no monitor shows: lifted onto it",
         desk,
         leftWhole,
         QRect(QPoint(0, 489), onLeft),
         QPoint(351, 500),
         Mover::user,
         {},
         0,
         leftWhole,
         own},
        {"dragged within the middle monitor partly below the screen's bottom: stays, its title bar on it",
         desk,
         middleWhole,
         QRect(QPoint(1958, 300), onMiddle),
         QPoint(2659, 311),
         Mover::user,
         {},
         1,
         QRect(QPoint(1958, 300), onMiddle),
         QSize(700, 526)},
        {"dragged within the middle monitor partly over the right one: moved back onto the middle one",
         desk,
         middleWhole,
         QRect(QPoint(2200, 1), onMiddle),
         QPoint(2901, 12),
         Mover::user,
         {},
         1,
         QRect(QPoint(1958, 1), onMiddle),
         QSize(700, 526)},
        {"dropped with its title bar above the screen's top: down to the top",
         desk,
         middleWhole,
         QRect(QPoint(1700, -10), onMiddle),
         QPoint(2401, 1),
         Mover::user,
         {},
         1,
         QRect(QPoint(1700, 0), onMiddle),
         QSize(700, 526)},
        {"moved by the window manager with its title bar where no monitor shows: onto the nearest",
         desk,
         leftWhole,
         QRect(QPoint(100, 950), onLeft),
         std::nullopt,
         Mover::windowManager,
         {},
         0,
         QRect(QPoint(100, 273), onLeft),
         own},
        {"moved by the window manager to straddle the middle and right monitors: wholly on the right",
         desk,
         middleWhole,
         QRect(QPoint(3000, 100), onMiddle),
         std::nullopt,
         Mover::windowManager,
         {},
         2,
         rightWhole,
         QSize(700, 494)},
        {"its monitor shrinks under it: cut to the room and moved onto it",
         {Monitor{QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600), 1}, middle, right},
         QRect(QPoint(600, 200), onLeft),
         QRect(QPoint(600, 200), onLeft),
         std::nullopt,
         Mover::screens,
         {},
         0,
         QRect(322, 0, 702, 600),
         QSize(700, 573)},
        {"a panel takes the top of its monitor: moved below it",
         {Monitor{QRect(0, 0, 1440, 900), QRect(0, 40, 1440, 860), 1}, middle, right},
         QRect(QPoint(100, 0), onLeft),
         QRect(QPoint(100, 0), onLeft),
         std::nullopt,
         Mover::screens,
         {},
         0,
         QRect(QPoint(100, 40), onLeft),
         own},
        {"beside a laptop: dropped just inside the 200 % monitor, low down",
         {laptop, fullHd},
         QRect(QPoint(100, 50), onLeft),
         heldAt({1340, 1000}, onLeft),
         QPoint(1340, 1000),
         Mover::user,
         {},
         1,
         QRect(QPoint(1280, 1), onMiddle),
         QSize(700, 526)},
        {"beside a laptop: dropped 60 pixels inside the 150 % monitor, most of it over the laptop",
         {laptop, threeHalves},
         QRect(QPoint(100, 50), onLeft),
         heldAt({1340, 600}, onLeft),
         QPoint(1340, 600),
         Mover::user,
         {},
         1,
         QRect(QPoint(1280, 0), onRight),
         QSize(700, 494)},
        {"no monitor at all: left as it is",
         {},
         middleWhole,
         QRect(QPoint(5000, 5000), onMiddle),
         QPoint(5000, 5000),
         Mover::user,
         {},
         std::nullopt,
         QRect(QPoint(5000, 5000), onMiddle),
         QSize(1400, 1052)},
    };
    for (const Case& c : cases) {
        // Each case passes the same own size, so a smaller expected size comes from the monitor's
        // room or from firstSizes.
        const PlaceDecision::Outcome outcome = PlaceDecision::decide(
            {c.monitors, c.before, c.after, decoration, c.pointer, c.mover, own, c.firstSizes});
        EXPECT_EQ(outcome.monitor, c.monitor) << c.what;
        EXPECT_EQ(outcome.frame, c.frame) << c.what;
        EXPECT_EQ(outcome.size, c.size) << c.what;
        // Without a monitor there is no room to compare with, and the index would be empty.
        if (c.monitor) {
            const Monitor& there = c.monitors[*c.monitor];
            // Wholly on it, but past the screen's outer edges, by half at most.
            const QRect shown = outcome.frame & there.room;
            // Doubling the shown part avoids rounding an odd width. At x 4200 it is 526 * 2 =
            // 1052, just enough; a frame wholly off the room gives an empty intersection and
            // fails.
            EXPECT_GE(shown.width() * 2, outcome.frame.width()) << c.what;
            // The intersection starts lower than the frame if the frame begins above the room. A
            // frame that hangs out at the bottom still passes.
            EXPECT_EQ(shown.top(), outcome.frame.top()) << c.what << ": the whole title bar on the monitor";
        }
    }
}

// The monitor that takes a window our own code places, and whether the pointer had to be asked for it.
TEST(PlaceDecision, AWindowOfOursGoesToTheMonitorHeldOrHoldingItsTitleBarElseThePointers) {
    const struct {
        const char* what;
        QList<Monitor> monitors;
        QRect frame;
        // Where the pointer holds the title bar, if it does; this decides even when the point is
        // on no monitor.
        std::optional<QPoint> held;
        std::optional<int> monitor;
        // Expected only where no part of the frame touches a monitor and nothing holds it, as at
        // (100, 950), below the left monitor's 900 rows.
        bool pointerAsked;
    } cases[] = {
        {"held below the left monitor: the left one", desk, heldAt({700, 1000}, onMiddle), QPoint(700, 1000),
         0, false},
        {"held below the right monitor: the right one, the nearest", desk, heldAt({4000, 900}, onMiddle),
         QPoint(4000, 900), 2, false},
        {"its title bar's middle on the middle monitor, most of it over the left one", desk,
         QRect(QPoint(1440 - 400, 100), QSize(1000, 600)), std::nullopt, 1, false},
        {"its title bar only partly on the right monitor: that one", desk, QRect(QPoint(4500, 100), onLeft),
         std::nullopt, 2, false},
        {"its title bar above the monitors, its body on the right one: that one", desk,
         QRect(QPoint(3400, -30), onLeft), std::nullopt, 2, false},
        {"wholly below the short monitors: the pointer's, not the nearest", desk,
         QRect(QPoint(100, 950), onLeft), std::nullopt, 1, true},
        {"no monitor at all: none, and the pointer is not asked",
         {},
         leftWhole,
         std::nullopt,
         std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so one that asked does not count for the next.
        bool asked = false;
        // Passed as a callable so that the position is looked up only when needed. The point lies
        // on the middle monitor, index 1, while the one nearest to the frame at (100, 950) is the
        // left, index 0; the result tells the two rules apart.
        const auto pointer = [&] {
            asked = true;
            return QPoint(2000, 500);
        };
        EXPECT_EQ(PlaceDecision::monitorFor(c.monitors, c.frame, decoration.top(), c.held, pointer),
                  c.monitor)
            << c.what;
        // Has to follow the call above, which is what may set the flag.
        EXPECT_EQ(asked, c.pointerAsked) << c.what;
    }
}

// A window larger than the area shrinks to it; one that fits keeps its size and moves as little as it takes.
TEST(PlaceDecision, AFrameIsKeptWhollyInTheArea) {
    // Starts at y 30 and ends at x 1366 and y 768, so clamping to 0 at the top would show up as a
    // failure.
    const QRect area(0, 30, 1366, 738);
    const struct {
        // The size is cut first, then the position: 870 rows become 738 and y 20 becomes 30. With
        // a size that fits, only the position changes: 1200 + 400 passes 1366, so x is 966, and
        // 700 + 80 passes 768, so y is 688.
        QRect frame, kept;
    } cases[] = {
        {{300, 40, 700, 700}, {300, 40, 700, 700}},  {{300, 20, 700, 870}, {300, 30, 700, 738}},
        {{1200, 700, 400, 80}, {966, 688, 400, 80}}, {{-500, -96, 400, 80}, {0, 30, 400, 80}},
        {{-10, 0, 2000, 2000}, {0, 30, 1366, 738}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceDecision::keptIn(c.frame, area), c.kept) << c.frame.x() << "," << c.frame.y();
}
