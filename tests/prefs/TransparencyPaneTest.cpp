/*
 * Checks the transparency pane, from the arithmetic of its opacity steps up to its stored fields,
 * live preview and keyboard use. Opacities settle on twentieths between 0.1 and 1, and the same
 * snapping applies to values loaded from settings and to slider moves. Each pane test prepares the
 * settings before opening the view, because opening can itself write corrected values and post a
 * change. Tests that count posts from a later action therefore reset the counter after opening.
 */
#include "PaneFixture.h"
#include "prefs/design/LayoutLivePreviewView.h"
#include "prefs/design/PrefsTransparencyView.h"
#include "ui/ContinuousSlider.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

class TransparencyPane : public PaneFixture {
protected:
    std::unique_ptr<PrefsTransparencyView> show() {
        return PaneFixture::show<PrefsTransparencyView>({660, 380});
    }
};

// True for exact twentieths from 0.1 to 1. The comparison uses no tolerance, so a value has to be
// the very double that dividing a whole number by 20 gives; 0.35 passes as 7 / 20. Not-a-number
// fails the first comparison.
bool onTheGrid(double value) {
    return value >= 0.1 && value <= 1 && value == std::round(value * 20) / 20;
}

} // namespace

TEST(TransparencyPaneValues, OpacitiesSettleOnTwentiethsFromATenthAndOnlyOnce) {
    // Halves round up: 0.125 * 20 = 2.5 becomes 3 and gives 0.15, while 0.12 * 20 = 2.4 becomes 2
    // and gives 0.1. Values outside the range, infinities included, go to the nearer end, and
    // not-a-number goes to 0.1.
    const std::pair<double, double> cases[] = {
        {0, 0.1},   {0.1, 0.1}, {0.12, 0.1}, {0.125, 0.15}, {0.37, 0.35},     {0.38, 0.4},      {0.375, 0.4},
        {0.999, 1}, {1.5, 1},   {-3, 0.1},   {INFINITY, 1}, {-INFINITY, 0.1}, {notANumber, 0.1}};
    for (const auto& [value, settled] : cases) {
        EXPECT_EQ(PrefsTransparencyView::snappedOpacity(value), settled) << value;
        // Snapping a settled value must not move it; otherwise a pane that reopens its own stored
        // value would see a change and write again.
        EXPECT_EQ(PrefsTransparencyView::snappedOpacity(settled), settled) << "settles: " << value;
    }
    for (int thousandth = 0; thousandth <= 1000; ++thousandth) {
        const double settled = PrefsTransparencyView::snappedOpacity(thousandth / 1000.0);
        ASSERT_TRUE(onTheGrid(settled)) << thousandth;
        ASSERT_EQ(PrefsTransparencyView::snappedOpacity(settled), settled) << thousandth;
        // valueText cuts off the fraction, so a product just below a whole number would read one
        // percent low. This proves that no step is affected.
        ASSERT_EQ(PrefsTransparencyView::valueText(settled),
                  QStringLiteral("%1% visible").arg(std::lround(settled * 100)))
            << "a step reads as its own percentage: " << thousandth;
    }
}

TEST(TransparencyPaneValues, ValueTextsStayWithinZeroToAHundred) {
    // 0.29 reads as 28% because 0.29 * 100 falls just under 29 in floating point and the fraction
    // is cut. Such a value lies off the steps.
    const std::pair<double, const char*> cases[] = {
        {0.35, "35% visible"}, {0.29, "28% visible"}, {1, "100% visible"},        {0, "0% visible"},
        {1.5, "100% visible"}, {-0.2, "0% visible"},  {notANumber, "0% visible"}, {1e300, "100% visible"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(PrefsTransparencyView::valueText(value), text) << value;
}

TEST_F(TransparencyPane, TheDefaultsShowBothItemsAndStoreNothingOnOpening) {
    const QByteArray before = file();
    auto pane = show();
    EXPECT_EQ(pane->sizeHint(), QSize(660, 380));
    EXPECT_TRUE(pane->stillCheckBox()->isChecked());
    EXPECT_TRUE(pane->movingCheckBox()->isChecked());
    EXPECT_EQ(pane->stillText()->text(), "100% visible");
    EXPECT_EQ(pane->motionText()->text(), "20% visible");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(transparencyPosts + layoutPosts, 0);

    const LayoutLivePreviewView::Fields& f = pane->preview()->fields();
    EXPECT_EQ(f.previewSize, 200);
    EXPECT_EQ(f.opacity, 1);
    EXPECT_EQ(f.cursorOffsetX, -6);
    EXPECT_EQ(f.cursorOffsetY, -8);
    EXPECT_EQ(f.cursorSize, 28);
    EXPECT_EQ(f.outlineStyle, OutlineStyle::solid);
    EXPECT_EQ(f.background, PreviewBackground::Fill::blueSolid);
    // The expected offset is arrowDistance along a direction 60 degrees below the horizontal, with
    // cosine 0.5 and sine 0.8660254. The second check allows more error because that sine is
    // written with seven decimals.
    EXPECT_NEAR(f.placementOffsetX, 0.5 * arrowDistance, 1e-9)
        << "worked out from the anchor of bottom trailing";
    EXPECT_NEAR(f.placementOffsetY, 0.8660254 * arrowDistance, 1e-6);
    EXPECT_FALSE(stored().cursorAppsPlacementOffsetX) << "and not stored";
}

TEST_F(TransparencyPane, OpeningStoresWhatTheLoadChangedSettledOnTheSteps) {
    const struct {
        const char* what;
        std::function<void(Settings&)> change;
        // The opacities expected in the settings after opening, already settled on the steps.
        double still, motion;
        const char* motionText;
        int posts;
    } cases[] = {
        {"motion 0", [](Settings& s) { s.cursorAdditionsMotionOpacity = 0; }, 1, 0.1, "10% visible", 1},
        {"still 0.37, motion 0.38",
         [](Settings& s) { s.cursorAdditionsDefaultOpacity = 0.37, s.cursorAdditionsMotionOpacity = 0.38; },
         0.35, 0.4, "40% visible", 2},
        {"not numbers: the values of nothing stored",
         [](Settings& s) {
             // Snapping alone would turn these into 0.1 and 1. The expected text of 20% shows that
             // the load puts the defaults in their place instead.
             s.cursorAdditionsDefaultOpacity = notANumber, s.cursorAdditionsMotionOpacity = INFINITY;
         },
         1, 0.2, "20% visible", 0},
        {"hidden while moving", [](Settings& s) { s.cursorAdditionShowWhenMoving = false; }, 1, 0.2,
         "20% visible", 1},
    };
    for (const auto& c : cases) {
        // Goes back to default settings so that a field changed by one case does not carry over
        // into the next.
        store([](Settings& s) { s = Settings(); });
        store(c.change);
        // Reset after the settings are prepared, so the count covers what opening the pane posts.
        transparencyPosts = 0;
        auto pane = show();
        EXPECT_EQ(pane->motionText()->text(), c.motionText) << c.what;
        EXPECT_EQ(transparencyPosts, c.posts) << c.what;
        // Where no post is expected there is no write to compare, so that case checks the shown
        // text and the count and leaves its still and motion values unused.
        if (c.posts == 0) continue;
        const Settings s = stored();
        EXPECT_EQ(s.cursorAdditionsDefaultOpacity, c.still) << c.what;
        EXPECT_EQ(s.cursorAdditionsMotionOpacity, c.motion) << c.what;
    }
}

TEST_F(TransparencyPane, HidingTheStillItemsDisablesItsSliderAndStoresAllFiveFields) {
    // These values differ from what the click changes, so the checks below can tell whether saving
    // leaves them alone.
    store([](Settings& s) {
        s.cursorAdditionsUseMotionOpacity = false;
        s.cursorAdditionStillOpacity = 0.3;
        s.cursorAdditionMotionOpacity = 0.4;
    });
    auto pane = show();
    transparencyPosts = 0;
    pane->stillCheckBox()->click();
    EXPECT_FALSE(pane->stillSlider()->isEnabled());
    EXPECT_TRUE(pane->motionSlider()->isEnabled());
    EXPECT_EQ(pane->preview()->fields().opacity, 0.3) << "faint, not gone";
    // Unticking the box stores a separate flag and keeps the opacity, so the text and the stored
    // value stay at full.
    EXPECT_EQ(pane->stillText()->text(), "100% visible");
    const Settings s = stored();
    EXPECT_EQ(s.cursorAdditionShowWhenStill, false);
    EXPECT_EQ(s.cursorAdditionShowWhenMoving, true);
    EXPECT_EQ(s.cursorAdditionsDefaultOpacity, 1);
    EXPECT_EQ(s.cursorAdditionsUseMotionOpacity, false) << "kept as loaded";
    EXPECT_EQ(s.cursorAdditionsMotionOpacity, 0.2);
    EXPECT_EQ(s.cursorAdditionStillOpacity, 0.3);
    EXPECT_EQ(s.cursorAdditionMotionOpacity, 0.4);
    // The fields go out together in one write; a post for each field would raise this count.
    EXPECT_EQ(transparencyPosts, 1);

    pane->movingCheckBox()->click();
    EXPECT_FALSE(pane->motionSlider()->isEnabled());
    EXPECT_EQ(stored().cursorAdditionShowWhenMoving, false);
}

TEST_F(TransparencyPane, SlidersStoreOnlyStepsAndTheKeysMoveOneStepAPress) {
    auto pane = show();
    ContinuousSlider* still = pane->stillSlider();
    // A position p stands for 0.1 + 0.9 * p / 1000 before snapping. Position 37 gives 0.1333 and
    // settles on 0.15; 480 gives 0.532 and 501 gives 0.5509, which both settle on 0.55.
    for (const int position : {0, 37, 480, 501, 999}) {
        still->setValue(position);
        const double value = *stored().cursorAdditionsDefaultOpacity;
        EXPECT_TRUE(onTheGrid(value)) << position << ": " << value;
        EXPECT_EQ(value, PrefsTransparencyView::snappedOpacity(0.1 + 0.9 * position / 1000)) << position;
        // One slider position is worth 0.0009, so a step such as 0.15 lies between positions 55
        // and 56 and can be shown only approximately. The stored value is exact.
        EXPECT_NEAR(still->number(), value, 0.001) << "the slider shows the step it settled on";
    }

    still->setValue(1000);
    still->setFocus();
    // Each press starts from the result of the one before, so the order of the rows matters. The
    // arrows move by 0.05, Home goes to the lowest opacity, and PageUp moves two steps, from 0.15
    // to 0.25.
    const std::pair<Qt::Key, double> presses[] = {{Qt::Key_Left, 0.95},  {Qt::Key_Left, 0.9},
                                                  {Qt::Key_Right, 0.95}, {Qt::Key_Home, 0.1},
                                                  {Qt::Key_Right, 0.15}, {Qt::Key_PageUp, 0.25}};
    for (const auto& [key, value] : presses) {
        QTest::keyClick(still, key);
        EXPECT_EQ(stored().cursorAdditionsDefaultOpacity, value) << key;
    }
    EXPECT_EQ(pane->stillText()->text(), "25% visible");
    EXPECT_EQ(pane->preview()->fields().opacity, 0.25);

    pane->motionSlider()->setValue(1000);
    EXPECT_EQ(stored().cursorAdditionsMotionOpacity, 1);
    EXPECT_EQ(pane->preview()->fields().opacity, 0.25) << "the picture shows the still state only";
}

TEST_F(TransparencyPane, ThePreviewTakesTheStoredLayoutAndClock) {
    store([](Settings& s) {
        s.cursorAppsPlacementAngle = 180;
        s.cursorAppsPlacementDistance = 20;
        s.cursorAppsOrientation = Orientation::vertical;
        s.cursorAdditionShowClock = true;
        s.clockFormatEnum = "timeShort";
        s.cursorUseLegacyGlowBorder = true;
    });
    auto pane = show();
    const LayoutLivePreviewView::Fields& f = pane->preview()->fields();
    // Compared with a tolerance because the sine of 180 degrees does not come out as exactly zero
    // in floating point.
    EXPECT_NEAR(f.placementOffsetX, 0, 1e-9);
    EXPECT_NEAR(f.placementOffsetY, 0.25 * 24 + 20, 1e-9) << "straight below the pointer";
    EXPECT_EQ(f.orientation, Orientation::vertical);
    EXPECT_TRUE(f.showClock);
    EXPECT_FALSE(f.clockText.isEmpty());
    EXPECT_TRUE(f.legacyGlowEnabled);

    store([](Settings& s) { s.clockFormatEnum = "sundial"; });
    // The pane is still open, so it has to read the settings again. The clock flag is still set,
    // and the unknown format alone keeps the clock out of the preview.
    pane->loadSettings();
    EXPECT_FALSE(pane->preview()->fields().showClock) << "an unknown format shows no clock";
}

TEST_F(TransparencyPane, TabReachesEveryControlInTurnByItsName) {
    auto pane = show();
    // Both check boxes come before both sliders, and the comparison covers the order as well as
    // the accessible names.
    EXPECT_EQ(tabOrder(pane.get()),
              QStringList({"Show items when mouse is still", "Show items when mouse is moving",
                           "Still Transparency", "Motion Transparency"}));
}
