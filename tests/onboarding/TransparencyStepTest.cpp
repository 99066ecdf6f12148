/*
 * Drives the transparency step through a real view and checks three places that must agree: the
 * view's controls and texts, the fixture's model, and the settings stored in the fake desktop.
 * Starting values go into the model or the store before show() builds the view, which derives the
 * chosen preset from them. Clicks, slider moves and arrow keys then write to the model, and
 * completeOnboarding() carries the model into the stored settings. A drag of the sample stays
 * within its view.
 */
#include "SettingsStepsFixture.h"
#include "common/EventLoopWait.h"
#include "onboarding/OnboardingTransparencyView.h"
#include "ui/ContinuousSlider.h"
#include "ui/InteractiveDragPreview.h"

#include <QAccessible>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <cmath>

TEST_F(SettingsSteps, TransparencyPresetFollowsTheLoadedValues) {
    // The rows pin down how loaded values map to a preset. Near misses count: 0.99 and 0.0 select
    // visibleWhenStill, and the model is then pulled to 1.0 and 0.0. The pair 0.99 and 1.0 selects
    // alwaysVisible yet keeps 0.99. Percentages are cut, not rounded, so 0.555 reads 55%, and they
    // are not capped at 100.
    const struct {
        double still, motion;
        TransparencyPreset preset;
        double stillAfter, motionAfter;
        const char *stillText, *motionText;
    } cases[] = {
        {1.0, 1.0, TransparencyPreset::alwaysVisible, 1.0, 1.0, "100% visible", "100% visible"},
        {0.5, 0.2, TransparencyPreset::custom, 0.5, 0.2, "50% visible", "20% visible"},
        {1.5, 1.0, TransparencyPreset::custom, 1.5, 1.0, "150% visible", "100% visible"},
        {0.99, 0.0, TransparencyPreset::visibleWhenStill, 1.0, 0.0, "100% visible", "0% visible"},
        {1.0, 0.01, TransparencyPreset::visibleWhenStill, 1.0, 0.0, "100% visible", "0% visible"},
        {0.99, 1.0, TransparencyPreset::alwaysVisible, 0.99, 1.0, "99% visible", "100% visible"},
        {0.555, 0.3, TransparencyPreset::custom, 0.555, 0.3, "55% visible", "30% visible"},
    };
    for (const auto& c : cases) {
        // Both values are set on every pass because the previous view may have changed them in the
        // model.
        model().stillTransparency = c.still;
        model().motionTransparency = c.motion;
        auto view = show<OnboardingTransparencyView>();
        const std::string what = std::to_string(c.still) + " " + std::to_string(c.motion);
        EXPECT_EQ(view->selectedPreset(), c.preset) << what;
        // The preset's enum value doubles as the index of its button, so reordering either one
        // breaks this lookup.
        EXPECT_TRUE(view->presetButtons[int(c.preset)]->isChecked()) << what;
        EXPECT_EQ(model().stillTransparency, c.stillAfter) << what;
        EXPECT_EQ(model().motionTransparency, c.motionAfter) << what;
        EXPECT_EQ(view->stillText->text(), c.stillText) << what;
        EXPECT_EQ(view->motionText->text(), c.motionText) << what;
    }
}

TEST_F(SettingsSteps, TransparencyPresetsSetTheSlidersAndTheSlidersChooseThePreset) {
    auto view = show<OnboardingTransparencyView>();
    view->presetButtons[1]->click();
    EXPECT_EQ(model().stillTransparency, 1);
    EXPECT_EQ(model().motionTransparency, 0);
    EXPECT_EQ(view->motionText->text(), "0% visible");
    EXPECT_EQ(view->preview->sample().defaultOpacity, 1);
    EXPECT_EQ(view->preview->sample().movingOpacity, 0) << "the sample fades out while its pointer moves";
    view->presetButtons[2]->click();
    EXPECT_EQ(model().stillTransparency, 0);
    EXPECT_EQ(model().motionTransparency, 1);

    view->presetButtons[0]->click();
    // The slider counts in thousandths. With still at 1, a motion of 15 falls within the tolerance
    // around 0, while 20 below is outside it and remains 0.02.
    view->motionSlider->setValue(15); // 0.015: near enough to nothing
    EXPECT_EQ(view->selectedPreset(), TransparencyPreset::visibleWhenStill);
    EXPECT_EQ(model().motionTransparency, 0) << "the slider jumps to the preset's value";
    view->motionSlider->setValue(20);
    EXPECT_EQ(view->selectedPreset(), TransparencyPreset::custom);
    EXPECT_DOUBLE_EQ(model().motionTransparency, 0.02);
    EXPECT_EQ(view->motionText->text(), "2% visible");

    // Custom changes no value, and stays chosen until a slider moves.
    view->presetButtons[0]->click();
    // The values are 1 and 1 here, which would match alwaysVisible if the preset were derived from
    // them again, so the explicit choice has to be remembered apart from the values.
    view->presetButtons[3]->click();
    EXPECT_EQ(view->selectedPreset(), TransparencyPreset::custom);
    EXPECT_EQ(model().stillTransparency, 1);
    EXPECT_EQ(model().motionTransparency, 1);
    EXPECT_FALSE(FakeDesktop::stored().privacyConsentDate);
}

TEST_F(SettingsSteps, TransparencyTextsOfRunawayValuesStayReadable) {
    // NaN matches no preset, since comparisons with it are false, and reads as 0%. 1e300 exceeds
    // any 64-bit integer, and converting such a double directly is undefined in C++, so the text
    // is expected to stop at the largest signed value, 2^63 - 1.
    model().stillTransparency = std::nan("");
    model().motionTransparency = 1e300;
    auto view = show<OnboardingTransparencyView>();
    EXPECT_EQ(view->stillText->text(), "0% visible");
    EXPECT_EQ(view->motionText->text(), "9223372036854775807% visible");
    EXPECT_EQ(view->selectedPreset(), TransparencyPreset::custom);
}

TEST_F(SettingsSteps, TransparencySampleStandsAtTheStoredLayoutAndADragThereIsNeverStored) {
    FakeDesktop::store([](Settings& s) { s.cursorAppsOrientation = Orientation::vertical; });
    // Taken after the orientation is stored, so the later comparison sees only what the view
    // itself writes.
    const QByteArray before = FakeDesktop::storedXml();
    auto view = show<OnboardingTransparencyView>();
    EXPECT_TRUE(view->preview->animateOpacity()) << "the sample pointer rests and moves in turn";
    EXPECT_TRUE(near(view->preview->placementOffset(), defaultOffset));
    EXPECT_EQ(view->preview->sample().orientation, Orientation::vertical);
    // Emitting the signal stands in for a mouse drag. The event loop then runs once so that queued
    // work, a write included, can happen before the checks.
    emit view->preview->placementOffsetDragged(QPointF(-60, -20));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->preview->placementOffset(), QPointF(-60, -20));
    EXPECT_EQ(FakeDesktop::storedXml(), before) << "neither the derived offsets nor the drag are stored";
    // A second view starts at the default offset again, which shows that the dragged position
    // lived only in the first one.
    auto again = show<OnboardingTransparencyView>();
    EXPECT_TRUE(near(again->preview->placementOffset(), defaultOffset));
    EXPECT_FALSE(again->preview->sample().showClock) << "the clock is off";
}

TEST_F(SettingsSteps, CompletionStoresTheTransparencyChosenInTheStep) {
    auto view = show<OnboardingTransparencyView>();
    view->presetButtons[1]->click(); // only visible when the mouse is still
    // An assertion, because the stored values below mean nothing if completion failed.
    ASSERT_TRUE(model().completeOnboarding());
    const Settings s = FakeDesktop::stored();
    // The two model values fan out into several stored fields: still 1 goes to two opacities,
    // motion 0 to two others, and the show flags follow as true and false. The singular and plural
    // names are distinct fields and both need writing.
    EXPECT_EQ(s.cursorAdditionStillOpacity, 1.0);
    EXPECT_EQ(s.cursorAdditionsDefaultOpacity, 1.0);
    EXPECT_EQ(s.cursorAdditionMotionOpacity, 0.0);
    EXPECT_EQ(s.cursorAdditionsMotionOpacity, 0.0);
    EXPECT_EQ(s.cursorAdditionShowWhenStill, true);
    EXPECT_EQ(s.cursorAdditionShowWhenMoving, false);
    EXPECT_EQ(s.cursorAdditionsUseMotionOpacity, true);
}

// From the keyboard the step reads top down: Tab enters the presets at the chosen one, then the sliders,
// then the sample; an arrow key in the presets chooses, wherever the focus stood among them.
TEST_F(SettingsSteps, TransparencyKeysFollowThePageAndArrowsChoose) {
    // These values choose the second preset, so the Tab order check can tell the chosen button
    // from merely the first one.
    model().stillTransparency = 1;
    model().motionTransparency = 0;
    auto view = show<OnboardingTransparencyView>();
    view->activateWindow();
    // Keyboard focus needs an active window; without it hasFocus() below would be false whatever
    // the view did.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), stretchedDeadline(5000)));
    QStringList reached;
    // The focus chain is a ring, so the walk ends on returning to the view. Hidden widgets and
    // those that Tab cannot reach are skipped; of the presets only the chosen one is expected to
    // remain.
    for (QWidget* next = view->nextInFocusChain(); next != view.get(); next = next->nextInFocusChain())
        if (next->isVisible() && (next->focusPolicy() & Qt::TabFocus))
            reached << QAccessible::queryAccessibleInterface(next)->text(QAccessible::Name);
    EXPECT_EQ(reached, QStringList({"Items are only visible when mouse is still", "Still Transparency",
                                    "Motion Transparency", view->preview->accessibleName()}));

    // Focus moves to the last button while the second is still chosen. Up must count from the
    // focus, 3 to 2; counting from the chosen button would give 0.
    view->presetButtons[3]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view->presetButtons[3], Qt::Key_Up);
    EXPECT_EQ(view->selectedPreset(), TransparencyPreset::visibleWhenMoving);
    EXPECT_TRUE(view->presetButtons[2]->hasFocus());
    QTest::keyClick(view->presetButtons[2], Qt::Key_Left);
    EXPECT_EQ(view->selectedPreset(), TransparencyPreset::visibleWhenStill);
    EXPECT_EQ(model().motionTransparency, 0);
    QTest::keyClick(view->presetButtons[1], Qt::Key_Down);
    EXPECT_EQ(view->selectedPreset(), TransparencyPreset::visibleWhenMoving);
}

TEST_F(SettingsSteps, TransparencySampleWithTheClockStandsWhereTheAngleStandsTheItems) {
    model().clockEnabled = true;
    model().clockFormat = ClockFormat::timeShort;
    auto view = show<OnboardingTransparencyView>();
    // Without the clock the sample also stands at the default offset, so the check below would
    // pass without testing the clock's effect.
    ASSERT_TRUE(view->preview->sample().showClock);
    const QPointF pointer = view->preview->restingPointer();
    // Subtracting the pointer leaves the container's offset from it, independent of where the
    // pointer rests in the preview.
    EXPECT_TRUE(near(view->preview->containerCenter(pointer) - pointer, defaultOffset))
        << "the clock above the icons, not half a container lower under the pointer";
}
