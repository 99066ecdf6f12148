/*
 * Checks how screens are listed, how a point is matched to a screen, and how pixels convert to
 * Qt's coordinates and back. The arithmetic is tested directly on hand-made ScreenInfo values. The
 * layout tests need two screens, so one test starts this same program again with a screen file and
 * a filter, once unscaled and once with the right screen at 1.5, and judges the child by its exit
 * code and output. The layout fixtures skip themselves in a process without the screens they need.
 */
#include "platform/common/Screens.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "platform/x11/Pointer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The centre is the left edge plus half the width, with the half rounded down: -1025 + 512 = -513.
// QRect::center() would not do, as it works from the last pixel and gives 719 instead of 720 for a
// width of 1440.
TEST(Screens, CentreIsTheIntegerMiddleOfTheFrame) {
    const struct {
        QRect frame;
        QPoint centre;
    } cases[] = {
        {{0, 0, 1440, 900}, {720, 450}},
        {{1440, 0, 1920, 1080}, {2400, 540}},
        {{-1025, -767, 1025, 767}, {-513, -384}},
        {{10, 20, 1, 1}, {10, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Screens::screenCenterInGlobalCoordinates({c.frame, c.frame}), c.centre) << c.frame.x();
}

// The tests below need two screens, which the offscreen platform only takes from a file at start-up;
// this runs them in a child process of the same program started that way, the right screen scaled by
// scaleFactors (Qt's QT_SCREEN_SCALE_FACTORS) when given.
void runWithTwoScreens(const QString& filter, int passed, const QByteArray& scaleFactors = {}) {
    // The folder is deleted when this goes out of scope, so it must outlive the child, which reads
    // the file at start-up.
    QTemporaryDir dir;
    QFile file(dir.filePath("screens.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1440, "height": 900},
        {"name": "right", "x": 1440, "y": 0, "width": 1920, "height": 1080}]})");
    // Closing writes out buffered data, so the child finds the whole file.
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName());
    // Scale settings inherited from the user's session would change the screen sizes and ratios
    // that the child's tests expect.
    environment.remove("QT_SCALE_FACTOR");
    environment.remove("QT_SCREEN_SCALE_FACTORS");
    if (!scaleFactors.isEmpty()) environment.insert("QT_SCREEN_SCALE_FACTORS", scaleFactors);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    child.waitForFinished(stretchedDeadline(30000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone proves little: gtest also succeeds when the filter matches no test or
    // when the tests skip. The count must therefore be raised along with the number of tests in a
    // layout fixture.
    EXPECT_TRUE(output.contains("[  PASSED  ] " + QByteArray::number(passed) + " test"))
        << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

bool inChildWithTwoScreens() {
    return QGuiApplication::platformName() == "offscreen" && QGuiApplication::screens().size() == 2;
}

// A scale no screen has (Qt's is kept within bounds at start) leaves coordinates as they are, and a huge
// one stays within a coordinate's range rather than overflowing it.
TEST(Screens, PixelsOfAnUnusableOrHugeScaleStayWithinRange) {
    const QRect frame(1440, 0, 1920, 1080);
    for (const double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const ScreenInfo screen{frame, frame, nullptr, scale};
        EXPECT_EQ(screen.pixelFrame(), frame) << scale;
        EXPECT_EQ(screen.fromPixels(QPointF(2000, 10)), QPointF(2000, 10)) << scale;
        EXPECT_EQ(screen.toPixels(QPoint(2000, 10)), QPoint(2000, 10)) << scale;
    }
    const ScreenInfo huge{frame, frame, nullptr, 1e300};
    const QRect pixels = huge.pixelFrame();
    EXPECT_EQ(pixels.topLeft(), frame.topLeft());
    // A right edge that overflowed would come out negative or small; a large positive one shows
    // that it was limited instead.
    EXPECT_GT(pixels.right(), 100000000);
}

TEST(Screens, TwoScreenCasesPassInAProcessWithTwoScreens) {
    if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "needs the offscreen platform";
    if (inChildWithTwoScreens()) GTEST_SKIP() << "already the child process";
    // gtest matches the pattern against the whole test name, so this one does not take in
    // ScaledTwoScreenLayout, which would skip at this scale.
    runWithTwoScreens("TwoScreenLayout.*", 3);
    runWithTwoScreens("ScaledTwoScreenLayout.*", 1, "left=1;right=1.5");
}

// In an ordinary run these tests show as skipped; their real result reaches the parent through the
// child's output. The pixel ratio check keeps them apart from the scaled layout, which has two
// screens as well.
class TwoScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inChildWithTwoScreens() || QGuiApplication::screens()[1]->devicePixelRatio() != 1)
            GTEST_SKIP() << "runs in the child of twoScreenCasesPassInAProcessWithTwoScreens";
    }
};

// The right screen at 150 %: Qt counts it as 1280x720 from its top-left pixel, the pointer in pixels.
class ScaledTwoScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inChildWithTwoScreens() || QGuiApplication::screens()[1]->devicePixelRatio() != 1.5)
            GTEST_SKIP() << "runs in the child of twoScreenCasesPassInAProcessWithTwoScreens";
    }
};

// Scaling is done from each screen's own top-left corner, not from the desktop's origin. Pixel
// (2000, 950) lies 560 to the right of 1440, so in Qt's coordinates it is 1440 + 560 / 1.5, about
// 1813.3, and 950 / 1.5, about 633.3. On the way back the result is rounded to whole pixels: 101 *
// 1.5 = 151.5 becomes 152.
TEST_F(ScaledTwoScreenLayout, PixelsAreFoundOnTheScreenShowingThem) {
    const QList<ScreenInfo> screens = Screens::all();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[1].frame, QRect(1440, 0, 1280, 720));
    EXPECT_EQ(screens[1].pixelFrame(), QRect(1440, 0, 1920, 1080));
    EXPECT_EQ(screens[0].pixelFrame(), screens[0].frame);
    // The desktop and the centre are in pixels: 1440 + 1920 = 3360 wide, where Qt's frames would
    // reach only 2720.
    EXPECT_EQ(Screens::desktop(screens), QRect(0, 0, 3360, 1080));
    EXPECT_EQ(Screens::screenCenterInGlobalCoordinates(screens[1]), QPoint(2400, 540));
    const struct {
        QPoint pixel;
        int screen;
        QPointF inQt;
    } cases[] = {
        {{2000, 950}, 1, {1440 + 560 / 1.5, 950 / 1.5}},
        {{3359, 1079}, 1, {1440 + 1919 / 1.5, 1079 / 1.5}},
        {{1440, 0}, 1, {1440, 0}},
        {{1439, 899}, 0, {1439, 899}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Screens::screenUnderPointer(c.pixel), screens[c.screen])
            << c.pixel.x() << "," << c.pixel.y();
        const QPointF inQt = Screens::fromPixels(c.pixel);
        EXPECT_NEAR(inQt.x(), c.inQt.x(), 1e-9) << c.pixel.x();
        EXPECT_NEAR(inQt.y(), c.inQt.y(), 1e-9) << c.pixel.y();
    }
    // Back from Qt's coordinates, where a window of ours is asked to stand.
    EXPECT_EQ(screens[1].toPixels(QPoint(1440 + 400, 101)), QPoint(1440 + 600, 152));
    // The corner is the fixed point of the scaling, and a screen at factor 1 keeps its
    // coordinates.
    EXPECT_EQ(screens[1].toPixels(QPoint(1440, 0)), QPoint(1440, 0));
    EXPECT_EQ(screens[0].toPixels(QPoint(700, 50)), QPoint(700, 50));
}

TEST_F(TwoScreenLayout, ListsPrimaryFirstWithGlobalFrames) {
    const QList<ScreenInfo> screens = Screens::all();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0].screen, QGuiApplication::primaryScreen());
    EXPECT_EQ(screens[0].frame, QRect(0, 0, 1440, 900));
    EXPECT_EQ(screens[1].frame, QRect(1440, 0, 1920, 1080));
    EXPECT_EQ(screens[1].visibleFrame, screens[1].screen->availableGeometry());
}

// The rows sit on the edges: x = 1439 is the left screen's last column and 1440 the right one's
// first. (500, 900) is just below the shorter left screen, and (3360, 0) just past the right one,
// so both fall back to the primary.
TEST_F(TwoScreenLayout, PointIsMatchedToTheScreenHoldingItElseThePrimary) {
    const struct {
        QPoint point;
        int screen;
    } cases[] = {
        {{1439, 0}, 0}, {{1440, 0}, 1},  {{3359, 1079}, 1}, {{2000, 950}, 1},
        {{3360, 0}, 0}, {{500, 900}, 0}, {{-1, -1}, 0},     {{0, 0}, 0},
    };
    const QList<ScreenInfo> screens = Screens::all();
    for (const auto& c : cases) {
        const auto found = Screens::screenUnderPointer(c.point);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, screens[c.screen]) << c.point.x() << "," << c.point.y();
    }
}

// Without X the pointer is Qt's cursor, which can stand anywhere on the offscreen desktop.
TEST_F(TwoScreenLayout, DisplayUnderPointerIsNoneOffEveryScreen) {
    TempEnv env;
    env.unset("DISPLAY");
    const struct {
        QPoint pointer;
        std::optional<int> display;
        int fallback;
    } cases[] = {{{2000, 100}, 1, 1}, {{100, 100}, 0, 0}, {{5000, 5000}, std::nullopt, 0}};
    for (const auto& c : cases) {
        Pointer::warp(c.pointer);
        // Off every screen there is no display number, yet screenUnderPointer() still gives the
        // primary, so only the former tells a caller that the pointer is nowhere.
        EXPECT_EQ(Screens::displayIDUnderPointer(), c.display) << c.pointer.x();
        EXPECT_EQ(Screens::screenUnderPointer(), Screens::all()[c.fallback]) << c.pointer.x();
    }
}

} // namespace
