/*
 * Opens the spotlight overlay on fake screens with a fake pointer and a fake screen grab, then
 * checks its geometry, animation, closing rules and drawn pixels. The fixture puts the
 * process-wide settings and time scale into a known state, a test changes settings, and showWindow
 * reads the pointer, picks the screen under it, grabs its picture and starts the pulse. Tests that
 * check a moment of the animation pause the pulse first and then set its time, so that no real
 * time enters the result. The last part feeds unusable numbers to SpotlightSettings without
 * opening a window.
 */
#include "common/TempEnv.h"
#include "fakes/FakePointer.h"
#include "fakes/FakeScreenCapture.h"
#include "fakes/FakeScreens.h"
#include "overlay/QMWindow.h"
#include "overlay/QMWindowController.h"
#include "overlay/SpotlightSettings.h"
#include "overlay/ViewController.h"
#include "settings/AppConfig.h"
#include "ui/TimeScale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Every pixel different from its neighbours and from every other pixel of a screen of up to 4096 x 4096.
QImage pattern(QSize size) {
    // Red and green repeat after 256 pixels, so blue carries the block: its upper four bits count
    // columns of 256, its lower four rows of 256. Pixel (900, 500) gets red 900 - 768 = 132, green
    // 500 - 256 = 244 and blue 3 * 16 + 1 = 49. Sixteen blocks each way give the limit of 4096.
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The cast holds because Format_RGB32 stores each pixel as one 32-bit QRgb; another format
        // would need another way of writing.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
    }
    return picture;
}

// A flat background for the ring tests: blurring equal pixels changes nothing, so a pixel that is
// not exactly 128 was touched by a ring.
QImage grey(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    return picture;
}

// The second screen starts where the first ends, so global and view coordinates differ there:
// global (1500, 300) is (220, 300) in its window. On the first screen both are the same.
const QRect primary(0, 0, 1280, 800);
const QRect secondary(1280, 0, 1024, 768);

// Members are built in the order of declaration and destroyed in reverse, so the controller comes
// up after the fakes and goes before them. Keep it last when adding a member.
class Spotlight : public ::testing::Test {
protected:
    // A factor of 0 makes the opening end at once, so tests about geometry meet the spotlight at
    // its full size. Tests about the animation set another factor before they open the window.
    Spotlight() {
        TimeScale::setFactor(0);
        AppConfig::shared().settings = Settings();
    }
    // This body runs before the members are destroyed, so the window closes while the fakes still
    // stand. Settings and time scale outlive the fixture and would leak into the next test if they
    // were not put back.
    ~Spotlight() override {
        controller.close();
        TimeScale::setFactor(1);
        AppConfig::shared().settings = Settings();
    }
    Settings& settings() { return AppConfig::shared().settings; }
    // Call this after showWindow has succeeded. One test also reads the view after close, so the
    // view controller must still exist then, with its picture gone.
    ViewController& view() { return *controller.qmViewController; }
    // grab renders the widget with its current state straight away, without waiting for a paint
    // event. The common format lets pixels be compared directly with those of pattern.
    QImage shown() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Takes a global point and derives the window's own from it, so both positions in the event
    // agree on the second screen too. sendEvent delivers synchronously: whatever the event causes
    // has happened when this returns.
    void send(QEvent::Type type, QPointF global) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, controller.window()->mapFromGlobal(global), global, button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(controller.window(), &event);
    }
    void press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(controller.window(), &event);
    }

    TempEnv env;
    FakeScreens screens{{{primary, primary.adjusted(0, 30, 0, 0)}, {secondary, secondary}}};
    // The middle of the first screen, which is the centre that tests expect as long as they do not
    // move the pointer.
    FakePointer pointer{QPoint(640, 400)};
    // The function is called for a picture of the wanted size when the screen is grabbed.
    // Replacing it while a window is open therefore shows at the next opening.
    FakeScreenCapture capture{pattern};
    QMWindowController controller;
};

TEST_F(Spotlight, RingsAndLensAreCentredOnThePointer) {
    // The inner ring is the lens diameter plus one border wide, the outer one plus two: 300 and 6
    // give 306 and 312. Ring frames are whole numbers, so a centre at 640.7 starts the inner ring
    // at 640 - 153 = 487, while the lens keeps the fraction and starts at 640.7 - 150 = 490.7. The
    // line is half the border wide.
    const struct {
        std::int64_t diameter;
        double border;
        QPointF at;
        QRect inner, outer;
        QRectF lens;
        double lineWidth;
    } cases[] = {
        {300, 6, {640.7, 400.2}, {487, 247, 306, 306}, {484, 244, 312, 312}, {490.7, 250.2, 300, 300}, 3},
        // The rings grow by the whole border only; the line keeps its fraction.
        {300, 6.9, {640, 400}, {487, 247, 306, 306}, {484, 244, 312, 312}, {490, 250, 300, 300}, 3.45},
        // Halves of odd diameters drop their fraction.
        {301, 6, {640, 400}, {487, 247, 307, 307}, {484, 244, 313, 313}, {489.5, 249.5, 301, 301}, 3},
    };
    for (const auto& c : cases) {
        settings().spotlightDiameter = c.diameter;
        settings().spotlightBorderWidth = c.border;
        ASSERT_TRUE(controller.showWindow());
        // Moving the view directly allows a fractional centre, which the fake pointer with its
        // whole coordinates cannot give.
        view().moveSpotlight(c.at);
        EXPECT_EQ(view().innerRingFrame(), c.inner) << c.diameter << " " << c.border;
        EXPECT_EQ(view().outerRingFrame(), c.outer) << c.diameter << " " << c.border;
        EXPECT_EQ(view().lensFrame(), c.lens) << c.diameter << " " << c.border;
        EXPECT_DOUBLE_EQ(view().ringLineWidth(), c.lineWidth);
        controller.close();
    }
}

// The opening grows lens and rings from 40 % to full size in 0.3 s, easing out; the pulse then shrinks
// them to 20 % in 0.5 s and grows them back in 0.5 s, without end.
TEST_F(Spotlight, OpensGrowingThenPulsesForEver) {
    // The fixture's factor of 0 would skip the opening, so real durations are needed here.
    TimeScale::setFactor(1);
    ASSERT_TRUE(controller.showWindow());
    SpotlightPulse& pulse = view().pulse();
    EXPECT_EQ(pulse.state(), QAbstractAnimation::Running);
    // Qt uses -1 for an animation without a defined length, which is what an endless pulse has to
    // report.
    EXPECT_EQ(pulse.duration(), -1);
    pulse.pause();
    // Halfway through the opening a quadratic ease-out has covered 1 - 0.5 * 0.5 = 0.75 of the
    // way, so the scale is 0.4 + 0.6 * 0.75 = 0.85. At 550 ms half of the shrinking is done: 1 -
    // 0.8 / 2 = 0.6. The last frame lies a thousand full pulses of 1000 ms later and must still
    // match the one at 800 ms, without drift.
    const struct {
        int ms;
        double scale;
    } frames[] = {
        {0, 0.4},   {150, 0.85}, {300, 1.0},  {550, 0.6},
        {800, 0.2}, {1050, 0.6}, {1300, 1.0}, {300 + 1000 * 1000 + 500, 0.2},
    };
    for (const auto& f : frames) {
        pulse.setCurrentTime(f.ms);
        EXPECT_NEAR(view().spotlightScale(), f.scale, 1e-9) << f.ms << " ms";
    }
    // The drawing follows the scale: at 40 % the black outer ring (radius 156, 3 wide) lies at 62.4.
    pulse.setCurrentTime(0);
    capture.picture = grey;
    // The picture is grabbed at opening, so the grey one needs a new window. The pulse is then
    // fetched again instead of using the earlier reference.
    controller.close();
    ASSERT_TRUE(controller.showWindow());
    view().pulse().pause();
    view().pulse().setCurrentTime(0);
    QImage picture = shown();
    EXPECT_LT(qGray(picture.pixel(640 + 62, 400)), 80);
    // Exactly the background grey: at 40 % the rings must have left the place where the black line
    // lies at full size.
    EXPECT_EQ(qGray(picture.pixel(640 + 155, 400)), 128);
    view().pulse().setCurrentTime(300);
    picture = shown();
    EXPECT_LT(qGray(picture.pixel(640 + 155, 400)), 80);
    EXPECT_GT(qGray(picture.pixel(640 + 153, 400)), 200) << "the white inner ring, 153 out";
}

// The opening scale is a percentage, 10 meaning 0.1, while the two pulse limits are plain factors
// in spite of their names. The opening ends at the pulse's largest scale, 1.5, not at 1. At a time
// scale of 0.5 its 1 s takes 500 ms and each 2 s half of the pulse 1000 ms, which gives the
// turning points 500, 1500 and 2500.
TEST_F(Spotlight, SettingsShapeThePulseOnTheTimeScale) {
    settings().spotlightPhase1ScalePercent = 10;
    settings().spotlightPhase1Seconds = 1;
    settings().spotlightPulseMinPercent = 0.5;
    settings().spotlightPulseMaxPercent = 1.5;
    settings().spotlightPulseSeconds = 2;
    TimeScale::setFactor(0.5);
    ASSERT_TRUE(controller.showWindow());
    SpotlightPulse& pulse = view().pulse();
    pulse.pause();
    for (const auto& [ms, scale] : {std::pair{0, 0.1}, {500, 1.5}, {1500, 0.5}, {2500, 1.5}}) {
        pulse.setCurrentTime(ms);
        EXPECT_NEAR(view().spotlightScale(), scale, 1e-9) << ms << " ms";
    }
    controller.close();
    // With the time scale at 0 the opening is over at once and the pulse rests at its largest.
    TimeScale::setFactor(0);
    ASSERT_TRUE(controller.showWindow());
    EXPECT_DOUBLE_EQ(view().spotlightScale(), 1.5);
}

TEST_F(Spotlight, QuickShowsFullSizeWithoutAnyPulse) {
    // With the fixture's factor of 0 a resting spotlight would prove nothing, so the animation is
    // given time to run and quick alone must keep it stopped.
    TimeScale::setFactor(1);
    controller.quick = true;
    ASSERT_TRUE(controller.showWindow());
    EXPECT_EQ(view().pulse().state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(view().spotlightScale(), 1.0);
}

TEST_F(Spotlight, ClosesOnAClickAMoveBeyondTheToleranceOrEscape) {
    enum class Act { click, move, escape, otherKey };
    // An unset switch counts as on, and Escape closes even with both switches off. The tolerance
    // is a straight distance from the pointer's place at opening and must be exceeded: 100 to the
    // right keeps the window, 100.5 closes it. The move to (710, 472) is 70 across and 72 down,
    // about 100.4 in all, so it closes although neither direction alone reaches 100.
    const struct {
        std::optional<bool> onClick, onMove;
        std::int64_t tolerance;
        Act act;
        QPointF to;
        bool closes;
    } cases[] = {
        {true, true, 100, Act::click, {}, true},
        {std::nullopt, true, 100, Act::click, {}, true},
        {false, true, 100, Act::click, {}, false},
        {true, true, 100, Act::move, {740, 400}, false},
        {true, true, 100, Act::move, {740.5, 400}, true},
        {true, true, 100, Act::move, {710, 472}, true},
        {true, true, 0, Act::move, {641, 400}, true},
        {true, false, 100, Act::move, {1200, 700}, false},
        {true, std::nullopt, 100, Act::move, {1200, 700}, true},
        {false, false, 100, Act::escape, {}, true},
        {false, false, 100, Act::otherKey, {}, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        settings().dismissWithMouseClick = c.onClick;
        settings().dismissWithMouseMove = c.onMove;
        settings().mouseMoveTolerance = c.tolerance;
        ASSERT_TRUE(controller.showWindow());
        ASSERT_TRUE(controller.isShown());
        switch (c.act) {
        case Act::click:
            send(QEvent::MouseButtonPress, QPointF(640, 400));
            break;
        case Act::move:
            send(QEvent::MouseMove, c.to);
            break;
        case Act::escape:
            press(Qt::Key_Escape);
            break;
        case Act::otherKey:
            press(Qt::Key_A);
            break;
        }
        EXPECT_EQ(!controller.isShown(), c.closes) << "case " << i++;
        // The case may have closed the window already, so close has to accept being called again.
        // For the others it makes the next showWindow a new opening.
        controller.close();
    }
}

TEST_F(Spotlight, FollowsThePointerOnlyWhenAskedButEveryLayoutRecentres) {
    // The move below covers about 279 pixels and would close the window at a tolerance of 100
    // before the spotlight could follow.
    settings().dismissWithMouseMove = false;
    ASSERT_TRUE(controller.showWindow());
    send(QEvent::MouseMove, QPointF(900, 500));
    EXPECT_EQ(view().lensFrame().center(), QPointF(900, 500));
    EXPECT_EQ(QRectF(view().outerRingFrame()).center(), QPointF(900, 500));
    EXPECT_EQ(shown().pixel(900, 500), pattern(primary.size()).pixel(900, 500));
    controller.close();

    settings().moveSpotlightWithCursor = false;
    ASSERT_TRUE(controller.showWindow());
    send(QEvent::MouseMove, QPointF(900, 500));
    EXPECT_EQ(view().lensFrame().center(), QPointF(640, 400));
    // The position changes without any mouse event, so the new centre can come only from asking
    // for the pointer during the layout. The resize keeps the same size, which shows that a layout
    // recentres even when nothing has grown or shrunk.
    pointer.position = QPoint(300, 200);
    QResizeEvent layout(view().size(), view().size());
    QApplication::sendEvent(&view(), &layout);
    EXPECT_EQ(view().lensFrame().center(), QPointF(300, 200));
}

// One picture per opening, of the screen under the pointer, shown pixel for pixel in the lens; around it
// the same picture blurred.
TEST_F(Spotlight, LensShowsTheGrabbedScreenAtThePointer) {
    // On the second screen a mix-up of global and view coordinates shows: the lens must be cut
    // round 1500 - 1280 = 220, although originalDisplayPoint stays global.
    pointer.position = QPoint(1500, 300);
    ASSERT_TRUE(controller.showWindow());
    EXPECT_EQ(controller.window()->geometry(), secondary);
    EXPECT_EQ(controller.originalDisplayPoint, QPointF(1500, 300));
    ASSERT_EQ(capture.grabbed, QList<QRect>{secondary});
    const QImage screen = pattern(secondary.size());
    EXPECT_EQ(view().baseImage(), screen);
    EXPECT_EQ(view().overlayImage(), screen.copy(220 - 150, 300 - 150, 300, 300));
    const QImage picture = shown();
    // The farthest of these points is 140 from the centre, inside the lens radius of 150 and clear
    // of the rings.
    for (const QPoint offset :
         {QPoint(0, 0), QPoint(100, 0), QPoint(-100, 0), QPoint(0, 140), QPoint(70, -70)})
        EXPECT_EQ(picture.pixel(QPoint(220, 300) + offset), screen.pixel(QPoint(220, 300) + offset))
            << offset.x() << "," << offset.y();
    // Outside the lens the streaks mix neighbouring pixels.
    EXPECT_NE(picture.pixel(900, 700), screen.pixel(900, 700));

    // The window is already open, so the switch has to be read when the mouse moves and not just
    // at opening. Otherwise this move of about 344 pixels would close it and drop the picture.
    settings().dismissWithMouseMove = false;
    // In the view this is (20, 20), so the lens reaches from -130 to 170 both ways and 170 x 170
    // pixels of it lie on the screen.
    send(QEvent::MouseMove, QPointF(1300, 20));
    EXPECT_EQ(capture.grabbed.size(), 1) << "moving never grabs again";
    // At the corner only the part of the lens over the screen is cut, and it stays where it lies.
    EXPECT_EQ(view().overlayImage(), screen.copy(0, 0, 170, 170));
    EXPECT_EQ(shown().pixel(20, 20), screen.pixel(20, 20));
    EXPECT_EQ(shown().pixel(0, 0), screen.pixel(0, 0));
    // Beyond the screen there is nothing to cut.
    view().moveSpotlight(QPointF(-1000, -1000));
    EXPECT_TRUE(view().overlayImage().isNull());

    // Closing releases the grabbed picture, so a later opening cannot show an old screen.
    controller.close();
    EXPECT_TRUE(view().baseImage().isNull()) << "the picture goes with the window";
    pointer.position = QPoint(10, 10);
    ASSERT_TRUE(controller.showWindow());
    EXPECT_EQ(capture.grabbed, (QList<QRect>{secondary, primary})) << "each opening grabs anew";
}

// At 200 % Qt grabs the screen at twice the view's size, marked with that ratio: the lens shows the screen
// under it once, two of the picture's pixels to one of the view here, not tiles of a smaller piece.
TEST_F(Spotlight, LensShowsAScaledScreenOnceAtThePointer) {
    capture.picture = [](QSize size) {
        QImage picture = pattern(size * 2);
        picture.setDevicePixelRatio(2);
        return picture;
    };
    pointer.position = QPoint(1500, 300);
    ASSERT_TRUE(controller.showWindow());
    const QImage screen = pattern(secondary.size() * 2);
    // The cut is measured in the picture's own pixels: centre (220, 300) and radius 150 double to
    // (440, 600) and 300.
    EXPECT_EQ(view().overlayImage(), screen.copy(440 - 300, 600 - 300, 600, 600));
    const QImage picture = shown();
    for (const QPoint offset :
         {QPoint(0, 0), QPoint(100, 0), QPoint(-100, 0), QPoint(0, 140), QPoint(70, -70), QPoint(-140, 10)}) {
        const QPoint at = QPoint(220, 300) + offset;
        // Smoothed, a view pixel mixes the two picture pixels it covers across and down.
        const QColor expected = screen.pixelColor(at * 2 + QPoint(1, 1));
        // View column 220 covers picture columns 440 and 441, whose reds are 184 and 185, so their
        // mean lies within 1 of the expected 185. Such a pair starts at an even column and never
        // straddles the wrap from 255 to 0.
        const QColor seen = picture.pixelColor(at);
        EXPECT_LE(std::abs(seen.red() - expected.red()), 1) << offset.x() << "," << offset.y();
        EXPECT_LE(std::abs(seen.green() - expected.green()), 1) << offset.x() << "," << offset.y();
    }
}

// The rings are drawn once per scale and placed at every move: after a move and after a new opening with
// other sizes they stand where fresh ones would, round the pointer, and nothing is left where they were.
TEST_F(Spotlight, RingsMoveWithThePointerAndChangeWithTheScaleAndSettings) {
    TimeScale::setFactor(1);
    capture.picture = grey;
    // Closes first, so that the new opening reads the pointer and the settings afresh, and pauses
    // before setting the time so that the frame stays put. It returns a picture, which rules out
    // ASSERT_TRUE inside: that macro needs a function returning void.
    const auto openAt = [&](QPoint at, int ms) {
        controller.close();
        pointer.position = at;
        EXPECT_TRUE(controller.showWindow());
        view().pulse().pause();
        view().pulse().setCurrentTime(ms);
        return shown();
    };
    // Full size, then 40 %: the black outer ring's line lies at radius 155, then 62.
    QImage picture = openAt(QPoint(640, 400), 300);
    EXPECT_LT(qGray(picture.pixel(640 + 155, 400)), 80);
    view().moveSpotlight(QPointF(700, 430));
    const QImage moved = shown();
    EXPECT_LT(qGray(moved.pixel(700 + 155, 430)), 80);
    EXPECT_EQ(qGray(moved.pixel(640 + 155, 400)), 128) << "the old rings are gone";
    const QImage fresh = openAt(QPoint(700, 430), 300);
    // The square reaches 170 from the centre and so takes in both rings with some background round
    // them. One grey level is allowed for rounding.
    for (int y = 430 - 170; y <= 430 + 170; ++y)
        for (int x = 700 - 170; x <= 700 + 170; ++x)
            ASSERT_LE(std::abs(qGray(moved.pixel(x, y)) - qGray(fresh.pixel(x, y))), 1) << x << "," << y;
    // The scale changes here within one opening, so rings kept from full size must be replaced and
    // not drawn again.
    view().pulse().setCurrentTime(0);
    picture = shown();
    EXPECT_LT(qGray(picture.pixel(700 + 62, 430)), 80);
    EXPECT_EQ(qGray(picture.pixel(700 + 155, 430)), 128);

    // Takes effect with the next opening. The outer ring becomes 200 + 2 * 6 = 212 wide, radius
    // 106, and its line covers the pixel at 105.
    settings().spotlightDiameter = 200;
    picture = openAt(QPoint(640, 400), 300);
    EXPECT_LT(qGray(picture.pixel(640 + 105, 400)), 80);
    EXPECT_EQ(qGray(picture.pixel(640 + 155, 400)), 128) << "no ring of the earlier size";
}

TEST_F(Spotlight, WithoutAPictureTheRingsStillShowAndPulse) {
    // A null image stands for a failed grab. The window must open all the same, with plain grey
    // where the blurred screen would be.
    capture.picture = [](QSize) { return QImage(); };
    TimeScale::setFactor(1);
    ASSERT_TRUE(controller.showWindow());
    EXPECT_TRUE(view().baseImage().isNull());
    EXPECT_EQ(view().pulse().state(), QAbstractAnimation::Running);
    view().pulse().pause();
    view().pulse().setCurrentTime(300);
    const QImage picture = shown();
    EXPECT_LT(qGray(picture.pixel(640 + 155, 400)), 80);
    EXPECT_EQ(picture.pixel(100, 100), QColor(128, 128, 128).rgb());
}

// showWindow has to give up before it grabs anything and report that with false.
TEST_F(Spotlight, NothingOpensWithoutAScreen) {
    screens.screens.clear();
    EXPECT_FALSE(controller.showWindow());
    EXPECT_FALSE(controller.isShown());
    EXPECT_TRUE(capture.grabbed.isEmpty());
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(SpotlightSettings, UnusableNumbersReadAsDefaults) {
    // Negative, infinite and NaN values fall back to the default, and so does an unset blur. A
    // diameter that is merely too large is cut to 16384 instead. The case with 40 is an ordinary
    // value and shows the conversion from percent to 0.4.
    const struct {
        std::function<void(Settings&)> change;
        std::function<double(const SpotlightSettings&)> read;
        double expected;
    } cases[] = {
        {[](Settings& s) { s.spotlightBorderWidth = nan; }, [](auto& r) { return r.borderWidth; }, 6},
        {[](Settings& s) { s.spotlightBorderWidth = -1; }, [](auto& r) { return r.borderWidth; }, 6},
        {[](Settings& s) { s.spotlightDiameter = -5; }, [](auto& r) { return r.diameter; }, 300},
        {[](Settings& s) { s.spotlightDiameter = 1ll << 40; }, [](auto& r) { return r.diameter; }, 16384},
        {[](Settings& s) { s.spotlightPulseSeconds = inf; }, [](auto& r) { return r.pulseSeconds; }, 0.5},
        {[](Settings& s) { s.spotlightPulseMinPercent = -0.2; }, [](auto& r) { return r.pulseMinScale; },
         0.2},
        {[](Settings& s) { s.spotlightPulseMaxPercent = nan; }, [](auto& r) { return r.pulseMaxScale; }, 1},
        {[](Settings& s) { s.spotlightPhase1Seconds = -inf; }, [](auto& r) { return r.openingSeconds; }, 0.3},
        {[](Settings& s) { s.spotlightPhase1ScalePercent = 40; }, [](auto& r) { return r.openingScale; },
         0.4},
        {[](Settings& s) { s.spotlightPhase1ScalePercent = nan; }, [](auto& r) { return r.openingScale; },
         0.4},
        {[](Settings& s) { s.spotlightBlurAmount.reset(); }, [](auto& r) { return r.blurAmount; }, 5},
        {[](Settings& s) { s.spotlightBlurAmount = nan; }, [](auto& r) { return r.blurAmount; }, 5},
        {[](Settings& s) { s.mouseMoveTolerance = -1; }, [](auto& r) { return r.moveTolerance; }, 100},
    };
    int i = 0;
    for (const auto& c : cases) {
        Settings s;
        c.change(s);
        EXPECT_DOUBLE_EQ(c.read(SpotlightSettings::from(s)), c.expected) << "case " << i++;
    }
    // The largest sizes still add up to whole ring diameters.
    Settings huge;
    // Both sizes are cut to largestSize, and the outer ring adds the border on two sides, hence
    // three times that size. Without the limit, converting 1e300 to an integer would be undefined
    // behaviour.
    huge.spotlightDiameter = std::numeric_limits<std::int64_t>::max();
    huge.spotlightBorderWidth = 1e300;
    const SpotlightSettings read = SpotlightSettings::from(huge);
    EXPECT_EQ(read.outerRingDiameter(), 3 * SpotlightSettings::largestSize);
}

} // namespace
