/*
 * Plays the animated demonstrations of the How It Works tabs on a clock the test moves by hand,
 * and checks phases, positions, opacities and drawn pixels at chosen moments. A timeline test
 * shows its tab through the fixture, moves the clock forward to a moment inside or just outside a
 * stage, and reads the widgets. The millisecond values are tied to the timelines, so a changed
 * duration means choosing new moments here. Bounds in mid-stage are loose to leave room for easing
 * curves.
 */
#include "common/AnimationClock.h"
#include "onboarding/howitworks/ControlFeatureCard.h"
#include "onboarding/howitworks/ControlTabContent.h"
#include "onboarding/howitworks/CustomizeTabContent.h"
#include "onboarding/howitworks/TrackAppsPanel1.h"
#include "onboarding/howitworks/TrackAppsPanel2.h"
#include "onboarding/howitworks/TrackAppsPanel3.h"
#include "onboarding/howitworks/TrackAppsTabContent.h"
#include "ui/Look.h"
#include "ui/PreviewBackground.h"
#include "ui/TimeScale.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Each demonstration on its own, as its tab shows it, with animation time in the test's hands.
class Demonstration : public ::testing::Test {
protected:
    // Set through a static call, so a value left by earlier code would still apply; 1 makes the
    // milliseconds on the test clock match the timelines.
    Demonstration() { TimeScale::setFactor(1); }
    template <class Content, class... Args> std::unique_ptr<Content> show(Args... args) {
        auto content = std::make_unique<Content>(args...);
        content->resize(620, 340);
        content->show();
        clock.advanceBy(0);
        return content;
    }
    static QColor pixel(QWidget* widget, QPointF at) {
        const QImage image = widget->grab().toImage();
        // grab() yields device pixels while the caller gives widget coordinates: at a ratio of 2,
        // the point (172, 170) is read at (344, 340).
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor((at * ratio).toPoint());
    }
    // Compares channel by channel without alpha: with the default tolerance, 100 against 112 is
    // near and 100 against 113 is not.
    static bool near(const QColor& a, const QColor& b, int tolerance = 12) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

    AnimationClock clock;
};

} // namespace

// The timeline of the story: panel 1 at 0.5 s (its icon in from 0.65 to 1.15 s), panel 2 revealed at
// 2.65 s and playing from 3.15 s (the pointer swings down, clicks at 4.45 s), panel 3 revealed at 5.25 s
// and playing from 5.75 s (the window springs open, the icon goes from 6.55 to 6.95 s), over at 8.15 s.
TEST_F(Demonstration, TrackAppsTellsItsStoryOnceOnItsTimeline) {
    auto tab = show<TrackAppsTabContent>();
    TrackAppsPanel1& one = *tab->panel1;
    TrackAppsPanel2& two = *tab->panel2;
    TrackAppsPanel3& three = *tab->panel3;
    const QPointF iconAt = one.sceneRect().center() + QPointF(24, 32);
    const QColor sky = PreviewBackground::skyBlue();

    clock.advanceTo(400);
    EXPECT_EQ(tab->currentPhase(), 0);
    EXPECT_EQ(one.iconOpacity(), 0);
    EXPECT_TRUE(near(pixel(&one, iconAt), sky)) << "the pointer is alone";
    EXPECT_EQ(two.revealOpacity(), 0);
    EXPECT_EQ(two.x(), 0) << "a hidden panel waits over the first one's place";
    EXPECT_TRUE(two.isBouncing()) << "the hidden dock icon bounces already";

    // The middle of the icon's fade, which runs from 650 to 1150 ms.
    clock.advanceTo(900);
    EXPECT_EQ(tab->currentPhase(), 1);
    EXPECT_GT(one.iconOpacity(), 0.2);
    EXPECT_LT(one.iconOpacity(), 0.95);
    clock.advanceTo(1300);
    EXPECT_EQ(one.iconOpacity(), 1);
    EXPECT_TRUE(near(pixel(&one, iconAt), Look::blue(one.palette()), 40)) << "the notification icon shows";

    clock.advanceTo(2500);
    EXPECT_EQ(tab->revealProgress(2), 0);
    // 0.2 s into the reveal: the second panel is sliding from over the first one to its place
    // beside it, while the phase stays 1 until it plays at 3150 ms.
    clock.advanceTo(2850);
    EXPECT_GT(tab->revealProgress(2), 0.3);
    EXPECT_LT(tab->revealProgress(2), 1);
    EXPECT_GT(two.x(), 0);
    EXPECT_LT(two.x(), one.width() + 12);
    EXPECT_EQ(tab->currentPhase(), 1);

    clock.advanceTo(3750);
    EXPECT_EQ(tab->currentPhase(), 2);
    EXPECT_EQ(two.x(), int(std::lround(one.width() + TrackAppsTabContent::panelSpacing)));
    EXPECT_GT(two.animationProgress(), 0.2);
    EXPECT_LT(two.animationProgress(), 0.8);
    EXPECT_EQ(two.cursorOffset(), TrackAppsPanel2::pointOnPath(two.animationProgress()));
    EXPECT_GT(two.cursorOffset().x(), 0) << "the pointer swings out to the right on its way down";
    EXPECT_FALSE(two.showClickRipple());

    // 70 ms after the click: the ripple has begun and the pointer is still pressed small, which is
    // over by 4800 ms.
    clock.advanceTo(4520);
    EXPECT_EQ(two.cursorOffset(), TrackAppsPanel2::cursorEnd) << "the path ends exactly on the dock";
    EXPECT_TRUE(two.showClickRipple());
    EXPECT_LT(two.cursorScale(), 1);
    EXPECT_FALSE(two.isBouncing()) << "the click stops the dock icon's bounce";
    clock.advanceTo(4800);
    EXPECT_EQ(two.cursorScale(), 1);
    EXPECT_EQ(two.mailIconBounce(), 0);
    clock.advanceTo(5150);
    EXPECT_FALSE(two.showClickRipple());
    EXPECT_EQ(tab->revealProgress(3), 0);

    clock.advanceTo(6100);
    EXPECT_EQ(tab->currentPhase(), 3);
    EXPECT_EQ(three.revealOpacity(), 1);
    // Only a lower bound, since a spring can overshoot 1 before it settles there.
    EXPECT_GT(three.windowScale(), 0.3);
    EXPECT_GT(three.windowOpacity(), 0.5);
    EXPECT_EQ(three.iconOpacity(), 1);
    clock.advanceTo(6750);
    EXPECT_GT(three.iconOpacity(), 0);
    EXPECT_LT(three.iconOpacity(), 1);

    clock.advanceTo(8300);
    EXPECT_EQ(tab->currentPhase(), 4);
    EXPECT_EQ(three.iconOpacity(), 0);
    EXPECT_DOUBLE_EQ(three.windowScale(), 1);
    EXPECT_EQ(one.iconOpacity(), 1);
    EXPECT_EQ(two.cursorOffset(), TrackAppsPanel2::cursorEnd);
    // Longer than two whole runs of 8.15 s, enough for a second telling to have started.
    clock.advanceBy(20000);
    EXPECT_EQ(tab->currentPhase(), 4) << "the story does not loop";
    EXPECT_FALSE(two.isBouncing());
}

TEST_F(Demonstration, TrackAppsStopsWhenItsTabLeavesInTheMiddle) {
    auto tab = show<TrackAppsTabContent>();
    // Before the click at 4450 ms, so it is the hiding and not the click that stops the bounce.
    // The ten seconds after it would otherwise cover panel 3's reveal and the end.
    clock.advanceTo(3500);
    ASSERT_EQ(tab->currentPhase(), 2);
    tab->hide();
    clock.advanceBy(10000);
    EXPECT_EQ(tab->currentPhase(), 2);
    EXPECT_FALSE(tab->panel2->isBouncing());
    EXPECT_EQ(tab->revealProgress(3), 0);
}

// Each example rests 3 s, the next sweeps in from the right over 0.6 s and takes over 0.05 s later.
TEST_F(Demonstration, CustomizeSweepsThroughItsFourExamplesFromTheRightEdge) {
    auto tab = show<CustomizeTabContent>(false);
    QWidget* area = tab->currentPreview->parentWidget();
    const auto colourAt = [&](double x) { return pixel(area, QPointF(x, 170)); };
    const QColor blue = PreviewBackground::skyBlue();

    clock.advanceTo(2900);
    EXPECT_EQ(tab->currentConfigIndex(), 0);
    EXPECT_EQ(tab->wipeProgress(), 0);
    EXPECT_TRUE(near(colourAt(20), blue));
    EXPECT_TRUE(near(colourAt(160), blue));

    // Midway through the first sweep, which runs from 3000 to 3600 ms; x = 20 is not yet reached
    // while x = 172 is already covered.
    clock.advanceTo(3300);
    EXPECT_GT(tab->wipeProgress(), 0.2);
    EXPECT_LT(tab->wipeProgress(), 0.8);
    EXPECT_TRUE(near(colourAt(20), blue)) << "the example on show keeps the left";
    EXPECT_FALSE(near(colourAt(172), blue)) << "the next one comes in from the right";
    const QColor purpleEdge = colourAt(172);

    // Between the sweep's end at 3600 ms and the takeover at 3650 ms: the next example already
    // fills the area, yet the index still names the old one.
    clock.advanceTo(3640);
    EXPECT_EQ(tab->currentConfigIndex(), 0);
    EXPECT_EQ(tab->wipeProgress(), 1);
    // The takeover resets the sweep and moves the index; comparing a picture from before with one
    // from after shows that the swap causes no flicker.
    const QImage beforeSettle = area->grab().toImage();
    clock.advanceTo(3700);
    EXPECT_EQ(tab->currentConfigIndex(), 1);
    EXPECT_EQ(tab->nextConfigIndex(), 2);
    EXPECT_EQ(tab->wipeProgress(), 0);
    EXPECT_EQ(area->grab().toImage(), beforeSettle) << "settling changes nothing on screen";
    EXPECT_TRUE(near(colourAt(172), purpleEdge));

    // One round is 3000 + 600 + 50 = 3650 ms. Three rounds and 100 ms make 11050, where the fourth
    // example, index 3, has just taken over.
    clock.advanceTo(3650 * 3 + 100);
    EXPECT_EQ(tab->currentConfigIndex(), 3);
    EXPECT_EQ(tab->nextConfigIndex(), 0) << "after the fourth comes the first";
    clock.advanceTo(3650 * 4 + 100);
    EXPECT_EQ(tab->currentConfigIndex(), 0);

    // Leaving in the middle of a sweep stops the cycle at once.
    clock.advanceBy(3300);
    // The clock stands 3400 ms into a round here, 400 ms into the sweep; hiding must put the
    // progress back to 0 rather than freeze it.
    tab->hide();
    EXPECT_EQ(tab->wipeProgress(), 0);
    clock.advanceBy(10000);
    EXPECT_EQ(tab->currentConfigIndex(), 0);
    EXPECT_EQ(tab->wipeProgress(), 0);
}

TEST_F(Demonstration, CustomizeExamplesShowTheClockOnlyWhereTheyAskForIt) {
    CustomizeTabContent tab(true);
    const auto& examples = CustomizeTabContent::configurations();
    ASSERT_EQ(examples.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const LayoutLivePreviewView::Fields fields = tab.previewFields(examples[i]);
        EXPECT_EQ(fields.showClock, i == 1 || i == 3) << i;
        EXPECT_EQ(fields.clockText.isEmpty(), !fields.showClock) << i;
        EXPECT_TRUE(fields.legacyGlowEnabled);
        EXPECT_EQ(fields.previewSize, 180);
        EXPECT_EQ(fields.cursorSize, 28);
    }
    const LayoutLivePreviewView::Fields third = tab.previewFields(examples[2]);
    EXPECT_EQ(third.orientation, Orientation::vertical);
    EXPECT_DOUBLE_EQ(third.opacity, 0.3);
}

TEST_F(Demonstration, AControlCardRisesWhileThePointerIsOverIt) {
    auto tab = show<ControlTabContent>();
    ControlFeatureCard& card = *tab->cards[1];
    const QPointF inside(card.width() / 2.0, card.height() / 2.0);
    // Sent by hand so that the test does not depend on where the real pointer is.
    QEnterEvent enter(inside, card.mapToGlobal(inside), card.mapToGlobal(inside));
    QApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.isHovered());
    clock.advanceBy(70);
    EXPECT_GT(card.scale(), 1);
    EXPECT_LT(card.scale(), 1.02);
    clock.advanceBy(200);
    EXPECT_DOUBLE_EQ(card.fillOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(card.strokeOpacity(), 0.12);
    EXPECT_DOUBLE_EQ(card.scale(), 1.02);
    for (int other : {0, 2})
        EXPECT_DOUBLE_EQ(tab->cards[other]->scale(), 1) << other;

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    clock.advanceBy(200);
    EXPECT_DOUBLE_EQ(card.fillOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(card.strokeOpacity(), 0.06);
    EXPECT_DOUBLE_EQ(card.scale(), 1);

    EXPECT_TRUE(tab->cards[2]->drawsCustomIcon());
    EXPECT_EQ(tab->cards[2]->iconColour(), Look::green(card.palette()));
    // 20 repeats make 400 characters, far more than three lines of a 260 pixel wide card can hold.
    ControlFeatureCard wordy(SymbolIcon::Symbol::eyeSlash, "Title",
                             QString("A long description. ").repeated(20), &Look::blue, false, 24);
    wordy.resize(260, 200);
    EXPECT_EQ(wordy.descriptionLines(), 3) << "a long description is cut at its third line";
}

// Each tab's paragraph keeps a margin from the rounded area it plays in, its last line too.
TEST_F(Demonstration, ParagraphsStandClearOfTheAreasBottomEdge) {
    // Finds the bottom of the lowest label in the tab's own coordinates, since labels may sit
    // inside nested widgets. Hidden and empty labels take no part, as they show nothing that could
    // touch the edge.
    const auto lowestText = [](QWidget* tab) {
        int lowest = 0;
        for (const QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                lowest = std::max(lowest, label->mapTo(tab, label->contentsRect().bottomLeft()).y());
        return lowest;
    };
    const std::pair<const char*, std::unique_ptr<QWidget>> tabs[] = {
        {"Track Apps", show<TrackAppsTabContent>()},
        {"Customize", show<CustomizeTabContent>(false)},
        {"Control", show<ControlTabContent>()}};
    // At the height of 340 given by show(), text may reach down to 328 at most.
    for (const auto& [name, tab] : tabs)
        EXPECT_LE(lowestText(tab.get()), tab->height() - 12) << name;
}
