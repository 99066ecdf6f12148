/*
 * Writes settings files holding extreme, infinite, absent or not-a-number values and checks that
 * the overlay items, four preference panes and setup all arrive at the same usable reading. A
 * table pairs each bad change with the values expected from it. The main test rewrites the file
 * before each reader, runs that reader, then inspects the file and opens the items on what was
 * left there. Without the rewrite a reader would see the numbers its predecessor had already
 * stored. A second test checks that finishing setup keeps a stored colour's components exactly.
 */
#include "PaneFixture.h"
#include "onboarding/OnboardingViewModel.h"
#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "prefs/design/DesignLayoutTab.h"
#include "prefs/design/DesignTransparencyTab.h"
#include "prefs/design/PrefsDesignView.h"
#include "prefs/design/PrefsLayoutView.h"
#include "prefs/design/PrefsTransparencyView.h"
#include "prefs/timer/PrefsTimerView.h"
#include "settings/OverlaySizes.h"
#include "settings/StoredNumbers.h"

#include <QFile>
#include <QLabel>
#include <cmath>

namespace {

// Finite, yet close to the largest double (about 1.8e308). A check for infinity lets it through,
// so only a range limit can catch it, and merely doubling it overflows.
constexpr double hugeNumber = 1e308;

// What every reader is to make of one hostile file: the items beside the pointer, the Design pane and
// the standalone panes, the Timers pane and setup.
struct HostileCase {
    // Printed with failures, since one test loops over the whole table and gtest would not say
    // which case it was on.
    const char* what;
    std::function<void(Settings&)> change;
    // The initial values are the readings expected when a setting is untouched or unusable. A case
    // names only what differs: an absent motion opacity, for instance, is still expected to read
    // 0.2.
    double still = 1;
    double motion = 0.2;
    double textSize = 20;
    // Icon size in points.
    double iconSize = 16;
    // Left empty, it skips the comparison of stored offsets in expectWrittenBack.
    std::optional<PlacementOffset> offset;
};

// Two outcomes are told apart here. A value with no sensible meaning falls back to the default
// (text size -5 reads as 20), while one that is merely too large is held at the limit in
// StoredNumbers. Designated initializers must follow the order of the struct's fields.
const HostileCase hostileCases[] = {
    {.what = "default opacity not a number",
     .change = [](Settings& s) { s.cursorAdditionsDefaultOpacity = notANumber; }},
    {.what = "motion opacity absent", .change = [](Settings& s) { s.cursorAdditionsMotionOpacity.reset(); }},
    {.what = "opacities out of range",
     .change =
         [](Settings& s) {
             // Opacities are held to the nearer end of 0 to 1: -5 reads as 0 and 1e308 as 1.
             s.cursorAdditionsDefaultOpacity = -5, s.cursorAdditionsMotionOpacity = hugeNumber;
         },
     .still = 0,
     .motion = 1},
    {.what = "negative text size", .change = [](Settings& s) { s.timerTextSize = -5; }},
    {.what = "huge text size",
     .change = [](Settings& s) { s.timerTextSize = hugeNumber; },
     .textSize = StoredNumbers::timerTextSize.upper},
    {.what = "offsets far away",
     .change =
         [](Settings& s) {
             // Opposite signs, so that one case reaches both the upper and the lower limit.
             s.cursorAppsPlacementOffsetX = hugeNumber, s.cursorAppsPlacementOffsetY = -hugeNumber;
         },
     .offset = PlacementOffset{StoredNumbers::placementOffset.upper, StoredNumbers::placementOffset.lower}},
    {.what = "huge size overrides",
     .change = [](Settings& s) { s.cursorAppIconSizeOverride = 1e6, s.cursorClockSizeOverride = 1e6; },
     .iconSize = StoredNumbers::sizeOverride.upper * pointsPerSizeFactor},
    {.what = "angle infinite", .change = [](Settings& s) { s.cursorAppsPlacementAngle = INFINITY; }},
};

class HostileNumbers : public PaneFixture {
protected:
    HostileNumbers() { setTimerFeature(true); }

    // Starts from default settings, so the case's change is the sole difference. The file goes to
    // disk directly, not through a pane, and is closed when QFile leaves scope, before a reader
    // opens it. A failed ASSERT here ends this function but not the calling test.
    static void writeFile(const HostileCase& c) {
        Settings settings;
        c.change(settings);
        QFile file(*AppConfig::settingsFileURL());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(SettingsCoder::toXml(settings));
    }
    // A file that cannot be opened gives an empty array, not a failure.
    static QByteArray rawFile() {
        QFile file(*AppConfig::settingsFileURL());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The items beside the pointer, read afresh from the file.
    void expectItemsShow(const HostileCase& c, const std::string& reader, double still, double motion) {
        // Model, window and controller are new on every call, so no value can be carried over from
        // an earlier reader.
        ViewModel model;
        CursorAppsWindow window;
        CursorAppsVC vc(model, window);
        vc.viewWillAppear();
        EXPECT_DOUBLE_EQ(vc.defaultOpacity, still) << c.what << ", after " << reader;
        EXPECT_DOUBLE_EQ(vc.movingOpacity, motion) << c.what << ", after " << reader;
        // The text size is checked where the overlay holds it, so the shared config has to apply
        // its timer settings first.
        AppConfig::shared().applyTimerSettings();
        EXPECT_DOUBLE_EQ(overlay.current.timerTextSize, c.textSize) << c.what << ", after " << reader;
        EXPECT_DOUBLE_EQ(overlayIconSize(vc.settings), c.iconSize) << c.what << ", after " << reader;
        // Exact positions are not compared. An infinite angle or a 1e308 offset must simply end in
        // finite coordinates, at most 2000 from zero on either axis.
        const QPointF offset = CursorAppsVC::placementOffset(vc.settings, 100, 30, 16, {24, 24});
        ASSERT_TRUE(std::isfinite(offset.x()) && std::isfinite(offset.y())) << c.what;
        EXPECT_LE(std::abs(offset.x()), 2000) << c.what;
        EXPECT_LE(std::abs(offset.y()), 2000) << c.what;
        vc.viewWillDisappear();
    }

    // What a reader left in the file: the same reading, and nothing that is not a number.
    void expectWrittenBack(const HostileCase& c, const std::string& reader) {
        // The raw text is searched because parsing could already replace a bad number and hide
        // that it was stored.
        const QByteArray raw = rawFile();
        EXPECT_FALSE(raw.contains("nan") || raw.contains("inf")) << c.what << ", after " << reader;
        const Settings s = stored();
        // Compared as a reader would take it: the file may lack a usable size, and 20 then stands
        // for the default the table expects.
        EXPECT_EQ(usableSize(s.timerTextSize).value_or(20), c.textSize) << c.what << ", after " << reader;
        if (c.offset) {
            EXPECT_EQ(s.cursorAppsPlacementOffsetX, c.offset->x) << c.what << ", after " << reader;
            EXPECT_EQ(s.cursorAppsPlacementOffsetY, c.offset->y) << c.what << ", after " << reader;
        }
        // Required after every case, not just the one with the infinite angle. The range is half
        // open, so 0 passes and 360 does not.
        ASSERT_TRUE(s.cursorAppsPlacementAngle) << c.what;
        EXPECT_TRUE(*s.cursorAppsPlacementAngle >= 0 && *s.cursorAppsPlacementAngle < 360) << c.what;
    }

    // Apart from the clock, every answer is fixed, so what setup shows does not depend on the
    // permissions, apps or login items of the machine running the test.
    static OnboardingEnvironment setupEnvironment() {
        OnboardingEnvironment env;
        env.now = [] { return QDateTime::currentDateTimeUtc(); };
        env.pointerSizeFactor = [] { return std::optional<double>(1.0); };
        env.accessibilityTrusted = [] { return true; };
        env.inputMonitoringGranted = [] { return true; };
        env.inputMonitoringLimited = [] { return false; };
        env.installedApps = [] { return QList<WatchedApp>(); };
        env.launchAtLoginEnabled = [] { return false; };
        env.setLaunchAtLogin = [](bool) { return std::optional<QString>(); };
        env.openURL = [](const QString&) {};
        return env;
    }
};

} // namespace

// Each reader opens on the hostile file, shows the one reading of it, and writes back no more than that;
// the items read the file after it and show the same.
TEST_F(HostileNumbers, TheItemsEveryPaneAndSetupShowOneReadingAndWriteNothingElseBack) {
    // Expected texts come from the tab's own formatter, so the test compares opacities and does
    // not pin down the wording.
    const auto visible = [](double opacity) { return DesignTransparencyTab::valueText(opacity, 0); };
    for (const HostileCase& c : hostileCases) {
        writeFile(c);
        expectItemsShow(c, "nothing", c.still, c.motion);
        expectWrittenBack(c, "the items");

        writeFile(c);
        {
            // The inner scope closes the pane before the file is checked, so anything it stores on
            // closing counts too.
            auto pane = show<PrefsDesignView>({584, 700});
            EXPECT_EQ(pane->transparencyTab()->stillText()->text(), visible(c.still)) << c.what;
            EXPECT_EQ(pane->transparencyTab()->motionText()->text(), visible(c.motion)) << c.what;
            // The table holds points while the label shows a factor, hence the division. For the
            // huge override it gives back StoredNumbers::sizeOverride.upper.
            EXPECT_EQ(pane->layoutTab()->iconSizeText()->text(),
                      DesignLayoutTab::sizeText(c.iconSize / pointsPerSizeFactor, 0.4))
                << c.what;
        }
        expectWrittenBack(c, "the Design pane");
        expectItemsShow(c, "the Design pane", c.still, c.motion);

        writeFile(c);
        // No label is read from this pane; it is opened for what it leaves in the file.
        show<PrefsLayoutView>({584, 500});
        expectWrittenBack(c, "the Layout pane");
        expectItemsShow(c, "the Layout pane", c.still, c.motion);

        // This pane's sliders settle on twentieths from 0.1 up, and it stores what they settle on.
        writeFile(c);
        {
            auto pane = show<PrefsTransparencyView>({660, 380});
            // The out-of-range case expects 0 elsewhere, but the lowest stop here is 0.1. The
            // items opened afterwards are therefore compared with the snapped values, not with the
            // table's.
            const double still = PrefsTransparencyView::snappedOpacity(c.still);
            const double motion = PrefsTransparencyView::snappedOpacity(c.motion);
            EXPECT_EQ(pane->stillText()->text(), PrefsTransparencyView::valueText(still)) << c.what;
            EXPECT_EQ(pane->motionText()->text(), PrefsTransparencyView::valueText(motion)) << c.what;
            expectWrittenBack(c, "the Transparency pane");
            expectItemsShow(c, "the Transparency pane", still, motion);
        }

        writeFile(c);
        {
            auto pane = show<PrefsTimerView>({520, 640});
            // QString::number writes a whole double without decimals, so 20 is expected as "20".
            EXPECT_EQ(pane->sliderText(TimerWriters::SizeSlot::textSize)->text(), QString::number(c.textSize))
                << c.what;
        }
        expectWrittenBack(c, "the Timers pane");
        expectItemsShow(c, "the Timers pane", c.still, c.motion);

        writeFile(c);
        {
            OnboardingViewModel setup(setupEnvironment());
            EXPECT_DOUBLE_EQ(setup.stillTransparency, c.still) << c.what;
            EXPECT_DOUBLE_EQ(setup.motionTransparency, c.motion) << c.what;
            // The checks after this block read what setup stored, so a refusal ends the test here.
            ASSERT_TRUE(setup.completeOnboarding()) << c.what;
        }
        const Settings s = stored();
        // Setup stores the readings themselves: where the motion opacity was absent, the file now
        // holds 0.2. The still opacity is kept under two settings, which must agree.
        EXPECT_EQ(s.cursorAdditionsDefaultOpacity, c.still) << c.what << ", after setup";
        EXPECT_EQ(s.cursorAdditionStillOpacity, c.still) << c.what << ", after setup";
        EXPECT_EQ(s.cursorAdditionsMotionOpacity, c.motion) << c.what << ", after setup";
        expectWrittenBack(c, "setup");
        expectItemsShow(c, "setup", c.still, c.motion);
    }
}

// Get Started stores the clock colours setup shows; those it shows as stored keep their stored components.
TEST_F(HostileNumbers, GetStartedWritesAStoredClockColourBackExactly) {
    // 0.123456789 does not survive a trip through 8-bit channels: times 255 it is about 31.48, and
    // 31 / 255 gives back 0.1216. The comparisons below are exact, so such a rounding would show.
    const CodableColor exact{0.3, 0.6, 0.123456789, 0.5};
    writeFile({.what = "exact clock colour", .change = [&exact](Settings& s) {
                   s.cursorAdditionShowClock = true, s.clockFormatEnum = "timeShort", s.clockColor = exact;
               }});
    OnboardingViewModel setup(setupEnvironment());
    // With the clock off in setup, the rest would say nothing about a colour that setup shows.
    ASSERT_TRUE(setup.clockEnabled);
    ASSERT_TRUE(setup.completeOnboarding());
    const Settings s = stored();
    ASSERT_TRUE(s.clockColor);
    EXPECT_EQ(s.clockColor->red, exact.red);
    EXPECT_EQ(s.clockColor->blue, exact.blue);
    EXPECT_EQ(s.clockColor->alpha, exact.alpha);
}
