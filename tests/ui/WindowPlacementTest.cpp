/*
 * Checks where a window lands when its content changes size, on desktops described by plain data
 * instead of real screens. Each table row shows a window, then replays resizes against one
 * placement object, which has to remember the place the window belongs to across them. Between
 * resizes a row can pretend that the user, the window manager or a lost monitor moved the window.
 * The last test applies a geometry to a real widget and checks its position and its size limits.
 */
#include "ui/WindowPlacement.h"

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The second rectangle is the part that windows may use: here the top 30 pixels are taken, leaving
// y from 30 up to 900.
const ScreenInfo left{QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870), nullptr};
const ScreenInfo right{QRect(1440, 0, 1440, 900), QRect(1440, 0, 1440, 900), nullptr};
// Lies above the left screen, so its y coordinates are negative and its lower edge is at 0.
const ScreenInfo aboveLeft{QRect(0, -1080, 1920, 1080), QRect(0, -1080, 1920, 1080), nullptr};

// One resize: where the window is found when it begins (none: where it was last placed), and the sizes of
// the frame it asks for, step by step.
struct Resize {
    std::optional<QPoint> foundAt;
    // All steps belong to one resize: the window's place is read once, before the first of them.
    std::vector<QSize> steps;
    // The frame's size when it is found (none: the size last asked for).
    std::optional<QSize> foundSize = {};
    // Its last move onto the screen (none: never).
    std::optional<WindowPlacement::Move> brought = {};
};

// One row of the table; `lands` is the frame expected after the last step of the last resize.
struct Case {
    const char* what;
    // The screens when the window was shown, and from its first resize on.
    QList<ScreenInfo> shownOn, screens;
    QPoint pointer;
    QRect shown;
    std::vector<Resize> resizes;
    QRect lands;
};

// Replays a row through a single placement object, since what it remembers from earlier resizes is
// what the rows test. Each resize starts from the frame last returned, unless the row says the
// window was found elsewhere or at another size. Only the last frame is returned, so the frames in
// between show just through their effect on it.
QRect placed(const Case& c) {
    WindowPlacement placement;
    placement.begin(c.shown, {c.shownOn, c.pointer}, std::nullopt);
    QRect frame = placement.frameFor(c.shown.size(), {c.shownOn, c.pointer});
    for (const Resize& resize : c.resizes) {
        const WindowPlacement::Desktop desktop{c.screens, c.pointer};
        // From here on the desktop is that of `screens`; where it differs from `shownOn`, a
        // monitor has come or gone since the window was shown.
        placement.begin(
            QRect(resize.foundAt.value_or(frame.topLeft()), resize.foundSize.value_or(frame.size())), desktop,
            resize.brought);
        for (const QSize size : resize.steps)
            frame = placement.frameFor(size, desktop);
    }
    return frame;
}

} // namespace

// A table of desktops, windows and what happened to them since they were shown, each with where the window
// lands at its last resize.
TEST(WindowPlacement, AResizedWindowKeepsItsPlaceAndLandsWhollyOnAScreen) {
    const QList<ScreenInfo> one{left}, two{left, right};
    // The pointer matters when the window is off every screen; with the pointer at (300, -500) the
    // upper screen is chosen.
    const QPoint onLeft(700, 400), onRight(2100, 400);
    // Widths change about the middle of the top edge: 500 wide at x 470 has its middle at 720, so
    // 700 wide starts at 720 - 350 = 370. The screen then limits the result: 850 high must end at
    // 900, so y becomes 50, and a later 745 fits at the remembered 119 again. A frame found at
    // (100, 100) and 700 wide was dragged; its middle is 450, so 500 wide starts at 200. Across
    // two monitors, x 1300 covers 140 pixels of the left and 360 of the right, so it goes to 1440.
    const Case cases[] = {
        {"a wider pane keeps the middle of the top edge",
         one,
         one,
         onLeft,
         {470, 100, 500, 600},
         {{{}, {{700, 600}}}},
         {370, 100, 700, 600}},
        {"panes of odd and even widths in turn do not make it drift",
         one,
         one,
         onLeft,
         {470, 100, 500, 600},
         {{{}, {{701, 600}}}, {{}, {{500, 600}}}, {{}, {{699, 600}}}, {{}, {{500, 600}}}},
         {470, 100, 500, 600}},
        {"a window dragged sideways is resized where it was put",
         one,
         one,
         onLeft,
         {470, 100, 500, 600},
         {{{}, {{700, 600}}}, {QPoint(100, 100), {{500, 600}}}},
         {200, 100, 500, 600}},
        {"a tall step moves it up just enough",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 850}}}},
         {370, 50, 700, 850}},
        {"taller than the area, it takes the area's height",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 1200}}}},
         {370, 30, 700, 870}},
        {"a short step after one limited by the screen brings it back",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 1000}, {700, 1200}}}, {{}, {{700, 1100}, {700, 745}}}},
         {370, 119, 700, 745}},
        {"wider than a monitor, it takes the monitor's width and stays on it",
         two,
         two,
         onRight,
         {2070, 150, 500, 600},
         {{{}, {{1600, 600}}}},
         {1440, 150, 1440, 600}},
        {"a short step after a tall one brings it back",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 850}}}, {{}, {{700, 745}}}},
         {370, 119, 700, 745}},
        {"a late report of an earlier step of a resize is not taken for a move",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 800}, {700, 850}}}, {QPoint(370, 100), {{700, 745}}}},
         {370, 119, 700, 745}},
        {"moved back onto the screen for a taller frame after a tall step, it still comes back",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 850}}}, {QPoint(370, 46), {{700, 745}}, QSize(700, 854)}},
         {370, 119, 700, 745}},
        {"cut to the screen's height for a taller frame after a tall step, it still comes back",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 850}}}, {QPoint(370, 30), {{700, 745}}, QSize(700, 866), {{{370, 50}, {370, 30}}}}},
         {370, 119, 700, 745}},
        {"moved partly off the screen by the user, then brought back onto it, it stays there",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 850}}}, {QPoint(100, 50), {{700, 745}}, {}, {{{100, 400}, {100, 50}}}}},
         {100, 50, 700, 745}},
        {"moved by the user after a tall step, it stays where it was put",
         one,
         one,
         onLeft,
         {370, 119, 700, 745},
         {{{}, {{700, 850}}}, {QPoint(280, 40), {{700, 745}}, {}, {{{370, 50}, {370, 30}}}}},
         {280, 40, 700, 745}},
        {"its monitor gone, a window left partly showing comes wholly onto the screen",
         two,
         one,
         onLeft,
         {2070, 150, 500, 600},
         {{QPoint(1393, 150), {{500, 600}}}},
         {940, 150, 500, 600}},
        {"its monitor gone, a window the window manager moved stays there",
         two,
         one,
         onLeft,
         {2070, 150, 500, 600},
         {{QPoint(1, 40), {{500, 600}}}},
         {1, 40, 500, 600}},
        {"its monitor gone, a window left off every screen comes to the pointer's",
         two,
         one,
         onLeft,
         {2070, 150, 500, 600},
         {{{}, {{500, 600}}}},
         {940, 150, 500, 600}},
        {"off every screen, it comes to the pointer's screen, not the nearest",
         two,
         {left, aboveLeft},
         QPoint(300, -500),
         {2070, 150, 500, 600},
         {{{}, {{500, 600}}}},
         {1420, -600, 500, 600}},
        {"a window across two monitors goes onto the one it mostly covers",
         two,
         two,
         onLeft,
         {1300, 100, 500, 600},
         {{{}, {{500, 600}}}},
         {1440, 100, 500, 600}},
        {"a window on the right monitor stays there",
         two,
         two,
         onRight,
         {2070, 150, 500, 600},
         {{{}, {{700, 600}}}},
         {1970, 150, 700, 600}},
    };
    // The row's description is printed on failure, and the remaining rows still run.
    for (const Case& c : cases)
        EXPECT_EQ(placed(c), c.lands) << c.what;
}

// A window given a place and a size stands there at that size, fixed, whether it grows, shrinks or only
// moves, and also where a window manager had sized it apart from its limits.
TEST(WindowPlacement, AnAppliedGeometryIsWhereTheWindowStandsFixedAtItsSize) {
    const struct {
        const char* what;
        QRect to;
        // A size given to the native window behind the widget's back; none leaves it as shown.
        std::optional<QSize> sizedApart;
    } cases[] = {
        {"grows", QRect(100, 120, 500, 400), std::nullopt},
        {"shrinks", QRect(60, 40, 300, 200), std::nullopt},
        {"only moves", QRect(80, 90, 400, 300), std::nullopt},
        {"sized apart by the window manager", QRect(80, 90, 400, 300), QSize(640, 480)},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setGeometry(50, 50, 400, 300);
        // Fixing the size sets both limits to 400 by 300. They would hold back a plain change of
        // geometry, so growing and shrinking work only if the limits change too.
        window.setFixedSize(400, 300);
        window.show();
        // Resizes the native window directly, which the widget's own limits do not hold back. It
        // has to follow `show()`, since there is no window handle before that.
        if (c.sizedApart) window.windowHandle()->resize(*c.sizedApart);
        WindowPlacement::apply(&window, c.to);
        EXPECT_EQ(window.geometry(), c.to) << c.what;
        // Equal minimum and maximum sizes are what makes the window fixed at its new size.
        EXPECT_EQ(window.minimumSize(), c.to.size()) << c.what;
        EXPECT_EQ(window.maximumSize(), c.to.size()) << c.what;
    }
}
