/*
 * Drives the clock pane as a user would and checks three results of each step: the stored
 * settings, the values the overlay received, and what the controls and the preview show.
 * PaneFixture supplies the settings access, the overlay and layoutPosts, a count the tests set
 * back to 0 before a step they want to measure. Some tests show the pane, which loads the
 * settings, while others build it unshown to check its first values or to call loadSettings
 * directly.
 */
#include "PaneFixture.h"
#include "common/NowText.h"
#include "prefs/clock/ClockPreviewText.h"
#include "prefs/clock/PrefsClockView.h"
#include "settings/ClockFormatting.h"
#include "ui/ClockFormatMenu.h"
#include "ui/ColorWell.h"
#include "ui/FontOptionMenu.h"
#include "ui/FormRow.h"

#include <QCheckBox>
#include <QColorDialog>

namespace {

class ClockPane : public PaneFixture {
protected:
    // This show hides the template of the same name in the base, so the call has to name
    // PaneFixture.
    std::unique_ptr<PrefsClockView> show() { return PaneFixture::show<PrefsClockView>({520, 400}); }
};

} // namespace

TEST_F(ClockPane, TheFirstShowingOnAFreshProfileStoresTheShortTimeAndLeavesTheClockOff) {
    // The text depends on the current time, so it is checked through NowText and not against a
    // fixed string.
    const NowText now(ClockFormat::timeShort);
    auto pane = show();
    const Settings s = stored();
    EXPECT_EQ(s.clockFormatEnum, "timeShort");
    EXPECT_EQ(s.cursorAdditionShowClock, false);
    EXPECT_GE(layoutPosts, 1);
    EXPECT_EQ(overlay.current.clockSize, 16);
    EXPECT_FALSE(pane->enableSwitch()->isChecked());
    EXPECT_TRUE(now.shownIn(pane->formatMenu()->currentText()));
    EXPECT_EQ(pane->fontMenu()->currentText(), "System (Bold)");
    EXPECT_EQ(pane->fillWell()->color(), QColor(Qt::black));
    EXPECT_EQ(pane->outlineWell()->color(), QColor(Qt::white));
    EXPECT_FALSE(pane->preview()->clock()) << "the placeholder";
    // The rows are dimmed as well as disabled while the clock is off.
    for (FormRow* row : pane->clockRows()) {
        EXPECT_FALSE(row->isEnabled());
        EXPECT_EQ(row->shownOpacity(), 0.55);
    }

    layoutPosts = 0;
    pane->hide();
    pane->show();
    // Lets work queued by the second showing run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(layoutPosts, 0) << "showing it again changes nothing, so stores nothing";
}

TEST_F(ClockPane, SwitchingOnWhileTheFormatIsOffChoosesTheShortTimeAndStoresItTwice) {
    // Not yet shown: the pane still holds its first values, format off.
    const NowText now(ClockFormat::timeShort);
    // Built but not shown, so the click acts on a pane that has not loaded the settings.
    PrefsClockView pane;
    pane.enableSwitch()->click();
    const Settings s = stored();
    EXPECT_EQ(s.cursorAdditionShowClock, true);
    EXPECT_EQ(s.clockFormatEnum, "timeShort");
    EXPECT_EQ(layoutPosts, 2) << "once by the switch, once by the format it changed";
    EXPECT_EQ(pane.formatMenu()->format(), ClockFormat::timeShort);
    ASSERT_TRUE(pane.preview()->clock());
    EXPECT_TRUE(now.shownIn(pane.preview()->clock()->text));
}

TEST_F(ClockPane, TheSwitchStoresTheFormatShownAndSwitchingOffKeepsTheStoredOne) {
    store([](Settings& s) { s.clockFormatEnum = "dateLong"; });
    auto pane = show();
    // Calling activated emits the signal that a user's choice would send; setting the current
    // index alone would not. findData gives the row of the format, so the test does not depend on
    // the menu's order.
    pane->formatMenu()->activated(pane->formatMenu()->findData(int(ClockFormat::weekdayTime)));
    EXPECT_EQ(stored().clockFormatEnum, "weekdayTime");
    EXPECT_EQ(stored().cursorAdditionShowClock, false) << "the format alone shows no clock";

    pane->enableSwitch()->click();
    EXPECT_EQ(stored().cursorAdditionShowClock, true);
    for (FormRow* row : pane->clockRows())
        EXPECT_TRUE(row->isEnabled());

    // Changes the stored format without the pane's knowledge. The menu still says weekdayTime, so
    // if switching off stored the format too, timeLong would be overwritten.
    store([](Settings& s) { s.clockFormatEnum = "timeLong"; });
    layoutPosts = 0;
    pane->enableSwitch()->click();
    EXPECT_EQ(stored().cursorAdditionShowClock, false);
    EXPECT_EQ(stored().clockFormatEnum, "timeLong") << "switching off leaves the stored format";
    EXPECT_EQ(pane->formatMenu()->format(), ClockFormat::weekdayTime) << "and the menu keeps its own";
    EXPECT_EQ(layoutPosts, 1);
    EXPECT_FALSE(pane->preview()->clock());
}

TEST_F(ClockPane, AColourPickedWithHalfOpacityIsStoredAndShownAtOnce) {
    auto pane = show();
    pane->enableSwitch()->click();
    pane->fillWell()->click();
    QColorDialog* dialog = pane->fillWell()->dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    // Setting the colour in the open dialog is enough; nothing is accepted yet. The alpha of 128
    // is stored as 128 / 255, about 0.502, hence the tolerance, while 255 gives exactly 1.
    dialog->setCurrentColor(QColor(255, 0, 0, 128));
    const Settings s = stored();
    ASSERT_TRUE(s.clockColor);
    EXPECT_NEAR(s.clockColor->alpha, 0.502, 0.002);
    EXPECT_EQ(s.clockColor->red, 1);
    EXPECT_EQ(overlay.current.clockColor, QColor(255, 0, 0, 128)) << "the colour as picked";
    EXPECT_EQ(pane->preview()->clock()->textColor, QColor(255, 0, 0, 128));

    dialog->setCurrentColor(QColor(0, 0, 255));
    // Two colours were stored while the dialog was open, so cancelling has to restore the black
    // from before it and not the red picked in between.
    dialog->reject();
    EXPECT_EQ(stored().clockColor->description(), CodableColor::fromColor(Qt::black).description())
        << "Cancel goes back to the colour the well had when the dialog opened";

    pane->outlineWell()->click();
    pane->outlineWell()->dialog()->setCurrentColor(QColor(0, 128, 0));
    EXPECT_EQ(stored().clockGlowColor->description(),
              CodableColor::fromColor(QColor(0, 128, 0)).description());
    EXPECT_EQ(overlay.current.clockGlowColor, QColor(0, 128, 0));
    pane->outlineWell()->dialog()->accept();
}

TEST_F(ClockPane, TheFontMenuStoresTheFamilyOrSystem) {
    // Option 0 is the system font and option 1 the first family. value(1) gives a default option
    // when the list is shorter, and value_or then makes the name empty, which skips the test.
    const QString family = ClockFontOption::availableOptions().value(1).fontFamilyName.value_or(QString());
    if (family.isEmpty()) GTEST_SKIP() << "no font family installed";
    store([](Settings& s) { s.clockFontOptionRaw = "Not A Font Family At All"; });
    auto pane = show();
    EXPECT_EQ(pane->fontMenu()->currentIndex(), -1) << "a family not installed marks no item";
    // With no item marked, the stored name is shown as the placeholder, so the user still sees it.
    EXPECT_EQ(pane->fontMenu()->placeholderText(), "Not A Font Family At All");
    pane->fontMenu()->activated(1);
    EXPECT_EQ(stored().clockFontOptionRaw, family);
    pane->fontMenu()->activated(0);
    EXPECT_EQ(stored().clockFontOptionRaw, "system");
}

TEST_F(ClockPane, TheLoaderReadsFormatsAndSetsTheClockSize) {
    // marked tells whether the menu has an item for the format; if not, its text is expected in
    // the placeholder. Both overrides scale the same 40: 1.25 * 40 = 50 and 0.5 * 40 = 20. With
    // neither set the size is 16. Both off and an unknown format name load as the short time.
    const struct {
        const char* what;
        std::function<void(Settings&)> change;
        ClockFormat format;
        bool marked;
        double clockSize;
    } cases[] = {
        {"clock override", [](Settings& s) { s.cursorClockSizeOverride = 1.25; }, ClockFormat::timeShort,
         true, 50},
        {"icon override", [](Settings& s) { s.cursorAppIconSizeOverride = 0.5; }, ClockFormat::timeShort,
         true, 20},
        {"stored off", [](Settings& s) { s.clockFormatEnum = "off"; }, ClockFormat::timeShort, true, 16},
        {"unknown", [](Settings& s) { s.clockFormatEnum = "sundial"; }, ClockFormat::timeShort, true, 16},
        {"long date with time: no item", [](Settings& s) { s.clockFormatEnum = "timeDateLong"; },
         ClockFormat::timeDateLong, false, 16},
    };
    for (const auto& c : cases) {
        store([&c](Settings& s) {
            // Starts again from the defaults, so an override from the row before does not carry
            // over.
            s = Settings();
            c.change(s);
        });
        const NowText now(c.format);
        PrefsClockView pane;
        pane.loadSettings();
        EXPECT_EQ(pane.formatMenu()->format(), c.format) << c.what;
        EXPECT_EQ(pane.formatMenu()->currentIndex() >= 0, c.marked) << c.what;
        EXPECT_TRUE(
            now.shownIn(c.marked ? pane.formatMenu()->currentText() : pane.formatMenu()->placeholderText()))
            << c.what;
        EXPECT_DOUBLE_EQ(overlay.current.clockSize, c.clockSize) << c.what;
    }
    store([](Settings& s) {
        s = Settings();
        // With both overrides cleared, the size follows the pointer: a factor of 2.5 gives 28
        // instead of 16.
        s.cursorSizeFactor = 2.5;
    });
    PrefsClockView pane;
    pane.loadSettings();
    EXPECT_DOUBLE_EQ(overlay.current.clockSize, 28) << "from the pointer size";
}

// The accessible names are what a screen reader announces, so a control without one would be
// unnamed there.
TEST_F(ClockPane, EveryControlIsNamedByItsRow) {
    auto pane = show();
    EXPECT_EQ(pane->enableSwitch()->accessibleName(), "Enable Clock");
    EXPECT_EQ(pane->formatMenu()->accessibleName(), "Date/Time Format");
    EXPECT_EQ(pane->fontMenu()->accessibleName(), "Font");
    EXPECT_EQ(pane->fillWell()->accessibleName(), "Fill");
    EXPECT_EQ(pane->outlineWell()->accessibleName(), "Outline");
}
