/*
 * Tests the drag preview at two levels. Static geometry functions are checked with plain numbers:
 * pushing an item out of the square around the pointer, the preview's height, alignment, keeping a
 * drop on the card and the order of icons. The fixture then drives a real widget with synthetic
 * mouse and key events, reading the reported offsets from a signal spy and colours from grabbed
 * pictures. Offsets are measured from the resting pointer at the card's centre, even while the
 * demonstration moves the drawn one.
 */
#include "ui/InteractiveDragPreview.h"

#include "common/DarkPalette.h"
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/FakePointerSize.h"
#include "settings/OverlayAlignment.h"
#include "settings/Placement.h"
#include "settings/Settings.h"
#include "ui/Look.h"
#include "ui/PreviewBackground.h"
#include "ui/TimeScale.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Kind = PointerSizeReading::Kind;

// A preview 600 points wide at the pointer size of `reading`, with the drawn arrow of a pinned size (no
// theme has it), and animations that end as they start.
class Preview : public ::testing::Test {
protected:
    Preview() {
        TimeScale::setFactor(0);
        env.set("XCURSOR_THEME", "quillmere-test-no-such-theme");
        env.set("XCURSOR_SIZE", "24");
    }
    // The factor is static and outlives the fixture, so it is put back for the tests that run
    // afterwards. Tests that need a running animation set their own factor in the body, after the
    // constructor's 0.
    ~Preview() override { TimeScale::setFactor(1); }

    std::unique_ptr<InteractiveDragPreview> make() {
        auto preview = std::make_unique<InteractiveDragPreview>(pointerSize);
        // Only the width is forced. At pointer size 1 the height is 350, which puts the card's
        // centre at (300, 175).
        preview->resize(600, preview->height());
        return preview;
    }
    static void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        // The left button is named for moves too; what tells a drag from a release is the set of
        // held buttons. sendEvent delivers at once, so the result can be checked on the next line.
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Presses at from and moves through each point; the button stays down.
    static void dragThrough(QWidget* target, QPointF from, std::initializer_list<QPointF> points) {
        mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (const QPointF point : points)
            mouse(target, QEvent::MouseMove, point, Qt::LeftButton);
    }
    static void release(QWidget* target, QPointF at) {
        mouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    TempEnv env;
    // The fake holds a pointer to this reading, so a test can change the factor in place and emit
    // changed(). It is declared before the fake, which takes its address.
    PointerSizeReading reading{Kind::size, 1.0};
    FakePointerSize pointerSize{&reading};
};

} // namespace

TEST(PreviewGeometry, PushOutTakesTheShortestWayAndTiesGoDown) {
    // The square of the normal pointer size around a card centre of (300, 175).
    const QRectF square(288, 163, 24, 24);
    // The square spans x 288 to 312 and y 163 to 187. The first item spans x 260 to 360 and y 150
    // to 190, so it would have to go 27 up, 37 down, 52 right or 72 left; up wins and its centre
    // moves from 170 to 143.
    const struct {
        QPointF p;
        QSizeF size;
        QPointF expected;
    } cases[] = {
        {{310, 170}, {100, 40}, {310, 143}}, // up by 27: its bottom edge meets the square's top
        {{300, 175}, {40, 40}, {300, 207}},  // 32 every way: down
        {{295, 175}, {10, 100}, {283, 175}}, // sideways is shorter: left by 12
        {{305, 175}, {10, 100}, {317, 175}}, // right by 12
        {{300, 250}, {40, 40}, {300, 250}},  // clear of the square: unchanged
        {{300, 207}, {40, 40}, {300, 207}},  // touching is not overlapping
    };
    for (const auto& c : cases)
        EXPECT_EQ(InteractiveDragPreview::pushOutOfExclusion(c.p, c.size, square), c.expected)
            << c.p.x() << "," << c.p.y();
}

TEST(PreviewGeometry, HeightFollowsThePointerSizeUnlessFixed) {
    // The height grows evenly from 350 at scale 1 to 505 at scale 4: 2.5 is halfway and gives
    // 427.5. Scales outside that range are held at its ends, and a fixed height wins over the
    // scale.
    const struct {
        double scale;
        std::optional<double> fixed;
        double height;
    } cases[] = {{1, {}, 350}, {2.5, {}, 427.5}, {4, {}, 505}, {7, {}, 505}, {0.5, {}, 350}, {4, 300, 300}};
    for (const auto& c : cases)
        EXPECT_EQ(InteractiveDragPreview::previewHeightFor(c.scale, c.fixed), c.height) << c.scale;
}

TEST(PreviewGeometry, ItemsLineUpOnTheEdgeNearerThePointer) {
    // An item to the right of the pointer has its left edge nearer, hence AlignLeft. An offset
    // mostly downwards, or one as small as 0.005, counts as neither side and is centred.
    const std::pair<QPointF, Qt::Alignment> cases[] = {{{30, 0}, Qt::AlignLeft},
                                                       {{-30, 0}, Qt::AlignRight},
                                                       {{3, 30}, Qt::AlignHCenter},
                                                       {{0.005, 0}, Qt::AlignHCenter}};
    for (const auto& [offset, alignment] : cases)
        EXPECT_EQ(InteractiveDragPreview::contentAlignment(offset), alignment)
            << offset.x() << "," << offset.y();
}

TEST_F(Preview, ContainerSizeAndSquareFollowTheSampleAndThePointerSize) {
    auto preview = make();
    const struct {
        Orientation orientation;
        bool clock;
        double height;
    } cases[] = {{Orientation::horizontal, false, 32},
                 {Orientation::horizontal, true, 56},
                 {Orientation::vertical, true, 104}};
    for (const auto& c : cases) {
        InteractiveDragPreview::Sample sample;
        sample.orientation = c.orientation;
        sample.showClock = c.clock;
        preview->setSample(sample);
        EXPECT_EQ(preview->contentSize().height(), c.height) << int(c.orientation) << c.clock;
    }
    EXPECT_EQ(preview->exclusionSquare().width(), 24);
    // Changing the reading alone tells the preview nothing; the signal below makes it look again.
    reading.factor = 4;
    emit pointerSize.changed();
    // The square does not grow in proportion: four times the pointer size doubles it from 24 to
    // 48.
    EXPECT_EQ(preview->exclusionSquare().width(), 48);
    EXPECT_EQ(preview->height(), 505);
    preview->setPlacementOffset({std::nan(""), INFINITY});
    EXPECT_EQ(preview->placementOffset(), QPointF(0, 0)) << "a number that is not finite never enters a drag";
}

TEST_F(Preview, ADragStartsAtTenPointsReportsEveryStepAndIsKeptOutOfTheSquare) {
    auto preview = make();
    preview->setPlacementOffset({0, 60});
    // Created after the placement is set, so the counts below start with the drag.
    QSignalSpy steps(preview.get(), &InteractiveDragPreview::placementOffsetDragged);
    const QPointF c = preview->pointerPosition();
    const QPointF centre = c + QPointF(0, 60);

    dragThrough(preview.get(), c + QPointF(200, 0), {c + QPointF(250, 0)});
    release(preview.get(), c + QPointF(250, 0));
    EXPECT_EQ(steps.count(), 0) << "a press beside the container drags nothing";

    // Both points lie 9 from the press, though the path between them is longer than 10: the
    // distance counts from where the button went down, not along the way. The button stays down,
    // so the moves below continue this same press.
    dragThrough(preview.get(), centre, {centre + QPointF(9, 0), centre + QPointF(0, -9)});
    EXPECT_EQ(steps.count(), 0) << "moves of 9 points";
    EXPECT_FALSE(preview->isDragging());

    // Onto the pointer: pushed below the square, and held there while the pointer stays on it.
    mouse(preview.get(), QEvent::MouseMove, c, Qt::LeftButton);
    // One point lower, down is still the shortest way out, so the container lands on the same
    // spot.
    mouse(preview.get(), QEvent::MouseMove, c + QPointF(0, 1), Qt::LeftButton);
    ASSERT_EQ(steps.count(), 2);
    // Half the square's 24 plus half the container, which makes the container's top edge touch the
    // square's bottom edge. At the very centre up and down are equally far, and the tie goes down.
    const double below = 12 + preview->contentSize().height() / 2;
    EXPECT_EQ(steps[0][0].toPointF(), QPointF(0, below));
    EXPECT_EQ(steps[1][0].toPointF(), QPointF(0, below)) << "reported again though it did not move";
    EXPECT_TRUE(preview->isDragging());
    EXPECT_TRUE(preview->showsExclusionIndicator());
    EXPECT_FALSE(preview->containerRect().intersects(preview->exclusionSquare()));

    // From centre, 60 below the pointer, this is 100 right and 60 up, which is the offset (100, 0)
    // expected after the release.
    mouse(preview.get(), QEvent::MouseMove, centre + QPointF(100, -60), Qt::LeftButton);
    EXPECT_FALSE(preview->showsExclusionIndicator()) << "far from the square";
    release(preview.get(), centre + QPointF(100, -60));
    EXPECT_FALSE(preview->isDragging());
    EXPECT_EQ(preview->placementOffset(), QPointF(100, 0));
    EXPECT_EQ(preview->containerRect().center(), c + QPointF(100, 0)) << "it stays where it was dropped";
}

TEST_F(Preview, ArrowKeysMoveTheContainerOneStepEach) {
    auto preview = make();
    preview->setPlacementOffset({60, 0});
    QSignalSpy steps(preview.get(), &InteractiveDragPreview::placementOffsetDragged);
    // A plain arrow moves by 1 and Shift makes it 10, so the offset goes from (60, 0) to (61, 0),
    // (61, 10) and (60, 10).
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Left, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(preview.get(), &press);
    }
    ASSERT_EQ(steps.count(), 3);
    EXPECT_EQ(steps[0][0].toPointF(), QPointF(61, 0));
    EXPECT_EQ(steps[2][0].toPointF(), QPointF(60, 10));
    EXPECT_FALSE(preview->isDragging());
}

// The arrow's tip, its hot spot, lies on the card's centre; the items at the opacity squared.
TEST_F(Preview, ThePointerPointsAtTheCentreAndItemsFade) {
    auto preview = make();
    // Far enough below the centre to keep the container off the arrow's pixels.
    preview->setPlacementOffset({0, 100});
    const QImage picture = preview->grab().toImage();
    const QPoint c = preview->pointerPosition().toPoint();
    EXPECT_LT(qGray(picture.pixel(c + QPoint(2, 7))), 60)
        << "inside the arrow, just below and right of its tip";
    EXPECT_EQ(picture.pixelColor(c + QPoint(-4, 7)), PreviewBackground::skyBlue()) << "left of the tip";

    InteractiveDragPreview::Sample sample;
    const QPoint tile = preview->containerRect().toRect().topLeft() + QPoint(8, 8);
    // Read from the first picture, before the opacity is lowered, as the full-strength colour to
    // compare with.
    const QColor opaque = picture.pixelColor(tile);
    sample.defaultOpacity = 0.5;
    preview->setSample(sample);
    const QColor faded = preview->grab().toImage().pixelColor(tile);
    const QColor sky = PreviewBackground::skyBlue();
    // At 0.5 squared a quarter of the way from sky to tile remains; the 2 allows for rounding in
    // the blending.
    EXPECT_NEAR(faded.red(), sky.red() + (opaque.red() - sky.red()) * 0.25, 2) << "drawn at 0.5 x 0.5";
}

// A clock with no stored colour is drawn black in its white outline, as beside the real pointer, also in a
// dark theme (whose text colour, white, would vanish in the outline).
TEST_F(Preview, AnUnsetClockColourIsDrawnAsThePointerDrawsItInEitherTheme) {
    for (const bool dark : {false, true}) {
        std::optional<ScopedDarkPalette> theme;
        // Set before the preview is made, so that it is built under the dark palette, and declared
        // first, so that the palette outlasts it.
        if (dark) theme.emplace();
        auto preview = make();
        preview->setPlacementOffset({0, 100});
        InteractiveDragPreview::Sample sample;
        sample.showClock = true;
        sample.clockSize = 30;
        preview->setSample(sample);
        const QImage picture = preview->grab().toImage();
        // The layout is in the container's own coordinates and the picture in the widget's, so the
        // clock's rectangle is moved by the container's corner.
        const QRect clock =
            preview->containerLayout().clock->translated(preview->containerRect().topLeft()).toRect();
        int darkest = 255;
        for (int x = clock.left(); x <= clock.right(); ++x)
            for (int y = clock.top(); y <= clock.bottom(); ++y)
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        // One dark pixel is enough. Text drawn white inside a white outline would leave none from
        // the fill.
        EXPECT_LT(darkest, 40) << (dark ? "dark" : "light") << " theme: the text's fill";
    }
}

TEST_F(Preview, TheDemonstrationMovesThePointerAndFadesTheItemsOnTheTimeScale) {
    // The loop in a twentieth of its time: the first move begins 75 ms after the start.
    TimeScale::setFactor(0.05);
    auto preview = make();
    preview->show();
    InteractiveDragPreview::Sample sample;
    sample.defaultOpacity = 1;
    sample.movingOpacity = 0.2;
    preview->setSample(sample);
    const QPointF centre = QRectF(preview->rect()).center();
    preview->setAnimateOpacity(true);
    EXPECT_EQ(preview->pointerPosition(), centre);
    EXPECT_EQ(preview->containerOpacity(), 1);
    // Waits for conditions in the order the timeline brings them about; at this scale the
    // half-second fade takes 25 ms. The limit of 0.21 leaves a little room above the moving
    // opacity of 0.2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->containerOpacity() < 0.21; }, stretchedDeadline(2000)))
        << "faded while moving";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return preview->pointerPosition() == centre + CursorAnimation::cursorUpOffset(350); },
        stretchedDeadline(2000)))
        << "up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->containerOpacity() > 0.99; }, stretchedDeadline(2000)))
        << "faded back";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return preview->pointerPosition() == centre + CursorAnimation::cursorRightOffset; },
        stretchedDeadline(2000)))
        << "right";

    // Stopping restores the opacity immediately but lets the pointer glide home, so one is checked
    // directly and the other waited for.
    preview->setAnimateOpacity(false);
    EXPECT_EQ(preview->containerOpacity(), 1) << "the still opacity at once";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return preview->pointerPosition() == centre; }, stretchedDeadline(2000)));
}

// The demonstration moves the drawn pointer; a drag still measures from where it rests, so the offsets
// reported are the ones the drop shows.
TEST_F(Preview, ADragWhileThePointerGlidesMeasuresFromTheRestingPointer) {
    // With the fixture's factor of 0 there would be no glide to drag through.
    TimeScale::setFactor(0.05);
    auto preview = make();
    preview->show();
    preview->setPlacementOffset({0, 80});
    preview->setAnimateOpacity(true);
    const QPointF c = preview->restingPointer();
    // Until the drawn pointer has left its rest the two positions coincide, and measuring from the
    // wrong one would go unnoticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->pointerPosition() != c; }, stretchedDeadline(2000)));
    QSignalSpy steps(preview.get(), &InteractiveDragPreview::placementOffsetDragged);
    const QPointF grab = preview->containerRect().center();
    dragThrough(preview.get(), grab, {grab + QPointF(15, 0)});
    const QPointF drawn = preview->pointerPosition();
    // The pointer must move between the two drag steps: the mouse goes 6 points further, from 15
    // to 21, and the offset has to change by just those 6.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->pointerPosition() != drawn; }, stretchedDeadline(2000)))
        << "the pointer glides on during the drag";
    mouse(preview.get(), QEvent::MouseMove, grab + QPointF(21, 0), Qt::LeftButton);
    ASSERT_EQ(steps.count(), 2);
    EXPECT_EQ(steps[0][0].toPointF(), QPointF(15, 80));
    EXPECT_EQ(steps[1][0].toPointF(), QPointF(21, 80));
    EXPECT_EQ(preview->containerRect().center(), c + QPointF(21, 80));
    EXPECT_EQ(preview->exclusionSquare().center(), c) << "the square stands around the resting pointer";
    release(preview.get(), grab + QPointF(21, 0));
}

TEST_F(Preview, ADropStaysOnTheCardWhereAPressGrabsItAgain) {
    auto preview = make();
    preview->setPlacementOffset({0, 60});
    const QPointF grab = preview->restingPointer() + QPointF(0, 60);
    // Starts at (300, 235) and ends at (700, 635), past both the right and the bottom edge of the
    // 600 by 350 card.
    dragThrough(preview.get(), grab, {grab + QPointF(400, 0), grab + QPointF(400, 400)});
    release(preview.get(), grab + QPointF(400, 400));
    const QRectF dropped = preview->containerRect();
    EXPECT_EQ(dropped.right(), 600) << "held at the card's right edge";
    EXPECT_EQ(dropped.bottom(), 350) << "and at its bottom edge";

    QSignalSpy steps(preview.get(), &InteractiveDragPreview::placementOffsetDragged);
    dragThrough(preview.get(), dropped.center(), {dropped.center() - QPointF(100, 100)});
    release(preview.get(), dropped.center() - QPointF(100, 100));
    // A single move of 100 by 100 passes the ten points at once, so it is reported as one step.
    EXPECT_EQ(steps.count(), 1) << "a press where it was dropped grabs it";
    EXPECT_EQ(preview->containerRect().center(), dropped.center() - QPointF(100, 100));
    // The width of 200 fits, so x is held at half of it, 100. The height of 500 does not fit in
    // 350, so y becomes the middle, 175.
    EXPECT_EQ(InteractiveDragPreview::keptOnCard({50, 50}, {200, 500}, QRectF(0, 0, 600, 350)),
              QPointF(100, 175))
        << "taller than the card: centred on it";
}

// The items beside the pointer reverse the icons on some sides (they read the side from the stored angle of
// the offsets); the preview shows the icons in the order the items will have for every direction.
TEST(PreviewOrder, TheIconsStandInTheOrderTheItemsGiveThemOnEachSide) {
    for (const Orientation orientation : {Orientation::horizontal, Orientation::vertical}) {
        for (const StackOrder order : {StackOrder::oldestFirst, StackOrder::newestFirst}) {
            // Every 10 degrees at a distance of 50 covers the sides and the diagonals between
            // them, for both orientations and both stack orders.
            for (int degrees = 0; degrees < 360; degrees += 10) {
                const PlacementOffset at = offsetAtAngle(degrees, 50);
                Settings stored;
                stored.cursorAppsPlacementOffsetX = at.x;
                stored.cursorAppsPlacementOffsetY = at.y;
                stored.cursorAppsPlacementAngle = placementAngle(at);
                // Runs once offsets and angle are set, and before the placement and alignments
                // dereferenced below are read.
                stored.normalizePlacement();
                const bool reversed = OverlayAlignment::iconsAreReversed(
                    orientation, order, *stored.cursorAppsPlacement, *stored.cursorAppsHAlignment,
                    *stored.cursorAppsVAlignment);
                InteractiveDragPreview::Sample sample;
                sample.orientation = orientation;
                sample.stackOrder = order;
                // The expected order comes from the stored, normalized placement and the shown one
                // from the raw offset, so a change to either rule alone fails here.
                EXPECT_EQ(InteractiveDragPreview::shownOrder(sample, {at.x, at.y}),
                          reversed ? StackOrder::newestFirst : StackOrder::oldestFirst)
                    << int(orientation) << " " << int(order) << " at " << degrees;
            }
        }
    }
}

TEST_F(Preview, LeftOfThePointerARowShowsTheNewestIconNearestIt) {
    auto preview = make();
    preview->setPlacementOffset({0, 60});
    EXPECT_EQ(preview->iconOrder(), StackOrder::oldestFirst);
    // The same preview is moved from below the pointer to its left, so the order has to be worked
    // out anew from the new offset.
    preview->setPlacementOffset({-80, 0});
    EXPECT_EQ(preview->iconOrder(), StackOrder::newestFirst);
    const QImage picture = preview->grab().toImage();
    const QRectF first = preview->containerLayout().icons[0].translated(preview->containerRect().topLeft());
    // Sampled 2 points in from the left edge at mid-height, to hit the icon's background colour
    // and not its label.
    EXPECT_EQ(picture.pixelColor(first.toRect().topLeft() + QPoint(2, first.height() / 2)),
              Look::orange(preview->palette()))
        << "\"3rd\" first, as the items show it";
}
