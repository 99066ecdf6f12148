/*
 * Shows setup's layout, privacy and shortcuts steps on a temporary profile, works their controls
 * and reads back what was kept. The layout and shortcuts steps store a change as it is made, while
 * the privacy step leaves its choices in the shared view model, so the tests look for results in
 * different places. show() makes a step and handles pending events, so whatever a step should find
 * on arrival has to be set before it. The fixture's 24-pixel arrow makes the derived offsets come
 * out as fixed numbers.
 */
#include "SettingsStepsFixture.h"
#include "common/SmallFileSystem.h"
#include "onboarding/OnboardingLayoutView.h"
#include "onboarding/OnboardingPrivacyView.h"
#include "onboarding/OnboardingShortcutItem.h"
#include "onboarding/OnboardingShortcutsView.h"
#include "platform/common/UserDefaults.h"
#include "prefs/design/InteractiveLayoutConfigView.h"
#include "settings/SettingsCoder.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/ContinuousSlider.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/SaveErrorLabel.h"
#include "ui/ScreenPointerIcon.h"
#include "ui/SegmentedControl.h"
#include "ui/SymbolView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <cmath>

using ReadingKind = PointerSizeReading::Kind;

TEST_F(SettingsSteps, LayoutOnAFreshProfileStoresTheOffsetsOfTheDefaultDirectionOnArrival) {
    FakeDesktop::stored(); // the file as a first start leaves it
    auto view = show<OnboardingLayoutView>();
    const Settings s = FakeDesktop::stored();
    EXPECT_NEAR(*s.cursorAppsPlacementAngle, 150, 1e-9);
    // The stored distance is the bare gap of 4. The arrow's share, 0.25 * 24 = 6, goes into the
    // offsets alone, which therefore reach 10 from the pointer.
    EXPECT_EQ(*s.cursorAppsPlacementDistance, 4);
    // The angle counts clockwise from straight up and y grows downwards, so 150 degrees gives x =
    // 10 * sin 150 = 5 and y = -10 * cos 150 = 8.66.
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetX, 0.5 * derivedDistance, 1e-9);
    // The factor is rounded to seven digits, which puts the product about 4e-8 off: too much for
    // 1e-9, well within 1e-6.
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetY, 0.8660254 * derivedDistance, 1e-6);
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetY, 8.66, 0.001);
    EXPECT_EQ(s.cursorAppsOrientation, Orientation::horizontal);
    EXPECT_EQ(s.cursorAppsPlacement, PrimaryAdditionsLocation::bottom);
    EXPECT_FALSE(s.cursorAppIconSizeOverride) << "the sizes are shown, not stored";
    EXPECT_EQ(layoutPosts, 1) << "stored once";
    // 100% stands for 40 pixels, as the overlay's sizes in the tests below show, so a pointer size
    // of 1.0 comes to 16 pixels.
    EXPECT_EQ(view->iconSizeText()->text(), "40%");
    EXPECT_EQ(view->clockSizeText()->text(), "40%");
    EXPECT_TRUE(near(view->configView()->preview()->placementOffset(), defaultOffset));
}

TEST_F(SettingsSteps, LayoutArrivingAtAStoredLayoutWritesNothing) {
    // A layout whose fields a loader that wrote as it assigned would store half-loaded: the offsets with
    // the old orientation, or the icon size with the clock size not yet read.
    FakeDesktop::store([](Settings& s) {
        // Orientation, offsets and icon size all differ from what a fresh profile gets, so a
        // default written over any of them would change the file.
        s.cursorAppsPlacementOffsetX = -40, s.cursorAppsPlacementOffsetY = 0;
        s.cursorAppsOrientation = Orientation::vertical, s.cursorAppsStackOrder = StackOrder::newestFirst;
        s.cursorAppIconSizeOverride = 1.2;
    });
    const QByteArray before = FakeDesktop::storedXml();
    auto view = show<OnboardingLayoutView>();
    // The reading itself stays the same; the signal alone must not make the step derive its
    // offsets again and store them over the user's (-40, 0).
    emit AppConfig::shared().systemPointerSize().changed(); // the desktop's pointer settings changed
    QCoreApplication::processEvents();
    EXPECT_EQ(FakeDesktop::storedXml(), before);
    EXPECT_EQ(layoutPosts, 0);
    EXPECT_EQ(view->arrangeIcons()->currentIndex(), 1);
    EXPECT_EQ(view->stackIcons()->currentIndex(), 1);
    EXPECT_EQ(view->iconSizeText()->text(), "120%");
    EXPECT_EQ(view->clockSizeText()->text(), "120%") << "the clock follows the icon override";
    // 1.2 * 40 pixels = 48: the stored size reaches the overlay although nothing was written.
    EXPECT_EQ(overlay.current.iconSize, 48);
}

TEST_F(SettingsSteps, LayoutSizesWithoutOverridesFollowThePointerSize) {
    // Set before the step is made, so the sizes it shows on arrival come from this reading.
    reading = {ReadingKind::size, 4.0};
    auto view = show<OnboardingLayoutView>();
    EXPECT_EQ(view->iconSizeText()->text(), "100%");
    // The slider holds whole positions, so its number may lie slightly beside the exact size.
    EXPECT_NEAR(view->iconSizeSlider()->number(), 1.0, 0.002);
}

TEST_F(SettingsSteps, LayoutStoresEachControlAtOnce) {
    auto view = show<OnboardingLayoutView>();
    // Arriving on a fresh profile has already stored the offsets and posted once; counting starts
    // again from the controls.
    layoutPosts = 0;
    view->arrangeIcons()->segment(1)->click();
    Settings s = FakeDesktop::stored();
    EXPECT_EQ(s.cursorAppsOrientation, Orientation::vertical);
    EXPECT_NEAR(*s.cursorAppsPlacementAngle, 150, 1e-9) << "the offsets and their angle are written again";
    view->stackIcons()->segment(1)->click();
    EXPECT_EQ(FakeDesktop::stored().cursorAppsStackOrder, StackOrder::newestFirst);
    EXPECT_EQ(layoutPosts, 2) << "one announcement a change";

    // The action takes the path of the End key, so the slider reports the change as it would for a
    // user.
    view->clockSizeSlider()->triggerAction(QAbstractSlider::SliderToMaximum);
    s = FakeDesktop::stored();
    EXPECT_DOUBLE_EQ(*s.cursorClockSizeOverride, 1.6);
    EXPECT_FALSE(s.cursorAppIconSizeOverride) << "the other size is left as it was";
    EXPECT_EQ(view->clockSizeText()->text(), "160%");
    // 1.6 * 40 pixels = 64.
    EXPECT_EQ(overlay.current.clockSize, 64);
    // The qualified call asks for QSlider's whole-number maximum, a position and not a size. Half
    // of it stands for 1.0 and not for 0.8, half of 1.6, because the sizes do not begin at 0.
    view->iconSizeSlider()->setValue(view->iconSizeSlider()->QSlider::maximum() / 2);
    // value_or turns a size that was not stored into a failed comparison; dereferencing an empty
    // optional would be undefined.
    EXPECT_DOUBLE_EQ(FakeDesktop::stored().cursorAppIconSizeOverride.value_or(0), 1.0);
    EXPECT_EQ(overlay.current.iconSize, 40);

    // One drag to each side: up is 0 degrees, right 90, down 180 and left 270. The four together
    // catch swapped axes and a wrong sign, which a single direction could hide.
    const std::pair<QPointF, double> drags[] = {
        {{0, -50}, 0}, {{50, 0}, 90}, {{0, 50}, 180}, {{-50, 0}, 270}};
    for (const auto& [offset, angle] : drags) {
        // Emitting the preview's signal stands in for the mouse. The dragged offset must be stored
        // exactly as given, and the angle worked out from it: (50, 0) gives 90.
        emit view->configView()->preview()->placementOffsetDragged(offset);
        s = FakeDesktop::stored();
        EXPECT_EQ(*s.cursorAppsPlacementOffsetX, offset.x());
        EXPECT_EQ(*s.cursorAppsPlacementOffsetY, offset.y());
        EXPECT_NEAR(*s.cursorAppsPlacementAngle, angle, 1e-9) << offset.x() << "," << offset.y();
    }
}

TEST_F(SettingsSteps, LayoutPreviewShowsTheClockOfTheClockStepOnlyWhenItIsOn) {
    // The format is the same for both steps, so the switch alone decides whether the sample has a
    // clock. The second step is made after the switch is turned on.
    model().clockEnabled = false;
    model().clockFormat = ClockFormat::timeShort;
    auto off = show<OnboardingLayoutView>();
    EXPECT_FALSE(off->configView()->preview()->sample().showClock);
    model().clockEnabled = true;
    auto on = show<OnboardingLayoutView>();
    EXPECT_TRUE(on->configView()->preview()->sample().showClock);
    EXPECT_FALSE(on->configView()->preview()->sample().clockText.isEmpty());
    EXPECT_EQ(on->configView()->controls(), nullptr) << "the step's own controls take their place";
}

// The rule under test is that the experimental features are never on while analytics is off.
// Ticking the preview pulls analytics on, and unticking analytics takes the preview with it; the
// other two clicks leave the other box alone.
TEST_F(SettingsSteps, PrivacyKeepsThePreviewFromGoingWithoutTheAnalytics) {
    // The pointer to member names the box to click, so one loop can serve both boxes.
    struct Case {
        const char* what;
        bool analytics, experimental;
        QCheckBox* OnboardingPrivacyView::*box;
        bool analyticsAfter, experimentalAfter;
    };
    const Case cases[] = {
        {"ticking the preview with analytics on", true, false, &OnboardingPrivacyView::experimentalBox, true,
         true},
        {"ticking the preview with analytics off", false, false, &OnboardingPrivacyView::experimentalBox,
         true, true},
        {"unticking analytics", true, true, &OnboardingPrivacyView::analyticsBox, false, false},
        {"unticking the preview", true, true, &OnboardingPrivacyView::experimentalBox, true, false},
        {"ticking analytics again", false, false, &OnboardingPrivacyView::analyticsBox, true, false},
    };
    for (const Case& c : cases) {
        // Both choices go into the model before the step is made, because the boxes take their
        // first state from it.
        model().analyticsOptedIn = c.analytics;
        model().experimentalFeaturesOptedIn = c.experimental;
        auto view = show<OnboardingPrivacyView>();
        (view.get()->*c.box)->click();
        // Model and boxes are checked apart: a click on one box may change the other, and both the
        // value and the tick have to follow.
        EXPECT_EQ(model().analyticsOptedIn, c.analyticsAfter) << c.what;
        EXPECT_EQ(model().experimentalFeaturesOptedIn, c.experimentalAfter) << c.what;
        EXPECT_EQ(view->analyticsBox->isChecked(), c.analyticsAfter) << c.what;
        EXPECT_EQ(view->experimentalBox->isChecked(), c.experimentalAfter) << c.what;
    }
    EXPECT_FALSE(FakeDesktop::stored().privacyConsentDate) << "nothing is stored before completion";
}

TEST_F(SettingsSteps, PrivacyStartsFromTheStoredChoicesAsTheyAre) {
    auto fresh = show<OnboardingPrivacyView>();
    EXPECT_TRUE(fresh->analyticsBox->isChecked()) << "analytics on unless stored off";
    EXPECT_FALSE(fresh->experimentalBox->isChecked());
    // Drops the model that has already loaded its choices, so the next model() makes a new one
    // that reads the file stored below.
    viewModel.reset();
    // No click in the cases above ends with this pair. It can come from the file alone, and
    // arriving must not correct it.
    FakeDesktop::store([](Settings& s) { s.analyticsOptedIn = false, s.experimentalFeaturesOptedIn = true; });
    auto odd = show<OnboardingPrivacyView>();
    EXPECT_FALSE(odd->analyticsBox->isChecked()) << "shown as loaded";
    EXPECT_TRUE(odd->experimentalBox->isChecked());
    // The first click clears the preview, leaving both off; the second ticks it and brings
    // analytics with it, so both end up on.
    odd->experimentalBox->click();
    odd->experimentalBox->click();
    EXPECT_TRUE(model().analyticsOptedIn && model().experimentalFeaturesOptedIn);
}

TEST_F(SettingsSteps, PrivacyPolicyLinkOpensTheConfiguredPageAndIsHiddenWithoutOne) {
    auto without = show<OnboardingPrivacyView>();
    EXPECT_FALSE(without->privacyPolicyLink->isVisible());
    // The address is set between the two steps, so the second is made with a page to open.
    UserDefaults::setValue(QStringLiteral("links/privacyPolicyURL"),
                           QStringLiteral("https://example.org/privacy"));
    auto with = show<OnboardingPrivacyView>();
    ASSERT_TRUE(with->privacyPolicyLink->isVisible());
    with->privacyPolicyLink->click();
    EXPECT_EQ(desktop.openedURLs, QStringList{"https://example.org/privacy"});
}

TEST_F(SettingsSteps, ShortcutRowsShowTheStoredDefaultsWithTheirIcons) {
    auto view = show<OnboardingShortcutsView>();
    const struct {
        const char* label;
        quint16 keyCode;
    } rows[] = {{"Show/Hide Items", 126}, {"Wipe App Icons", 125}, {"Center Pointer", 41}};
    for (std::size_t i = 0; i < 3; ++i) {
        OnboardingShortcutItem* row = view->rows[i];
        EXPECT_EQ(row->accessibleName(), rows[i].label);
        // These two checks stop the test before a missing recorder or an empty shortcut is
        // dereferenced below.
        ASSERT_NE(row->recorder(), nullptr);
        ASSERT_TRUE(row->recorder()->shortcut()) << rows[i].label;
        EXPECT_EQ(row->recorder()->shortcut()->keyCode, rows[i].keyCode) << rows[i].label;
        EXPECT_EQ(row->recorder()->width(), 132);
    }
    EXPECT_TRUE(qobject_cast<SymbolView*>(view->rows[0]->icon()));
    EXPECT_TRUE(qobject_cast<SymbolView*>(view->rows[1]->icon()));
    EXPECT_TRUE(qobject_cast<ScreenPointerIcon*>(view->rows[2]->icon())) << "drawn, never a symbol";

    // A recording that ends is stored at once, under the row's own identifier.
    KeyboardShortcutView* wipe = view->rows[1]->recorder();
    // setShortcut puts the combination into the recorder as a key press would leave it; the end of
    // the recording is what the step stores on.
    wipe->setShortcut(KeyboardShortcutView::Shortcut{40, 0x40000 | 0x80000});
    wipe->endRecording();
    // Row 1 has to land in its own setting with identifier 3, which is not its place in the list.
    // A mix-up of rows would write another shortcut.
    const auto stored = FakeDesktop::stored().clearAppIconsShortcut;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->identifier, 3);
    EXPECT_EQ(stored->keyCode, 40);
    EXPECT_EQ(stored->modifierFlags, 0x40000u | 0x80000u);
    EXPECT_EQ(stored->acquisitionPolicy, ShortcutAcquisitionPolicy::none);

    // With true as the third argument the rows are made without recorders and carry a label in
    // their place.
    OnboardingShortcutsView preview(model(), nullptr, true);
    EXPECT_EQ(preview.rows[1]->recorder(), nullptr);
    EXPECT_EQ(preview.rows[1]->findChildren<QLabel*>().last()->text(), "Click to record");
}

// The three recorders write their combinations at one size, the largest at which the longest fits, and
// follow a recording that needs a smaller one.
TEST_F(SettingsSteps, ShortcutRowsWriteTheirCombinationsAtOneSize) {
    auto view = show<OnboardingShortcutsView>();
    // Takes the first row's font as the measure, then checks that the others match it and that
    // every text fits its own recorder at that size.
    const auto expectOneFittingSize = [&](const char* when) {
        const QFont first = view->rows[0]->recorder()->textFont();
        for (OnboardingShortcutItem* row : view->rows) {
            KeyboardShortcutView* recorder = row->recorder();
            const QFont font = recorder->textFont();
            EXPECT_EQ(font.pointSizeF(), first.pointSizeF())
                << when << ": " << recorder->displayText().toStdString();
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(recorder->displayText()),
                      recorder->textArea().width())
                << when << ": " << recorder->displayText().toStdString();
        }
    };
    expectOneFittingSize("the defaults");
    const double before = view->rows[0]->recorder()->textFont().pointSizeF();
    // Only the third row changes, yet the first row's font is compared afterwards: the longer text
    // has to shrink all three.
    view->rows[2]->recorder()->setShortcut(
        KeyboardShortcutView::Shortcut{121, 0x60000}); // Ctrl+Shift+Page Down
    expectOneFittingSize("a longer combination");
    EXPECT_LT(view->rows[0]->recorder()->textFont().pointSizeF(), before);
}

// A full disk: each step that stores at once says why under its controls, and the next write that
// succeeds stores what was set.
TEST_F(SettingsSteps, LayoutAndShortcutsSayWhyAChangeIsNotStoredUntilAWriteStoresIt) {
    // The small file system is put in place before the steps are made, so the settings file they
    // write lies on it.
    const SmallFileSystem disk(desktop.env.configHome());
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    auto layout = show<OnboardingLayoutView>();
    auto shortcuts = show<OnboardingShortcutsView>();
    auto* layoutMessage = layout->findChild<SaveErrorLabel*>();
    auto* shortcutsMessage = shortcuts->findChild<SaveErrorLabel*>();
    ASSERT_TRUE(layoutMessage && shortcutsMessage);
    EXPECT_FALSE(layoutMessage->isVisibleTo(layout.get()));
    // Filled after both steps have arrived, so the writes of arriving had room and the message
    // starts out hidden.
    disk.fill();

    // Keeps what the failing writes print to standard output out of the test's own output.
    testing::internal::CaptureStdout();
    layout->arrangeIcons()->segment(1)->click();
    KeyboardShortcutView* wipe = shortcuts->rows[1]->recorder();
    wipe->setShortcut(KeyboardShortcutView::Shortcut{40, 0x40000 | 0x80000});
    wipe->endRecording();
    testing::internal::GetCapturedStdout();
    for (const auto& [message, step] : {std::pair<QLabel*, QWidget*>{layoutMessage, layout.get()},
                                        std::pair<QLabel*, QWidget*>{shortcutsMessage, shortcuts.get()}}) {
        EXPECT_TRUE(message->isVisibleTo(step));
        EXPECT_TRUE(message->text().startsWith("Your choice could not be saved: "))
            << message->text().toStdString();
        EXPECT_TRUE(message->text().contains("No space left on device")) << message->text().toStdString();
    }

    disk.makeRoom();
    // Only the layout step writes here, yet the shortcuts step's message must go too: the settings
    // are stored together, so this write carries the earlier orientation and shortcut along.
    layout->stackIcons()->segment(1)->click();
    EXPECT_FALSE(layoutMessage->isVisibleTo(layout.get()));
    EXPECT_FALSE(shortcutsMessage->isVisibleTo(shortcuts.get()));
    // Decodes the file on the small disk directly, so the checks below see what was written and
    // not what is held in memory.
    const Settings s = SettingsCoder::fromXml([this] {
        QFile file(desktop.env.configHome() + "/Quillmere.plist");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    EXPECT_EQ(s.cursorAppsOrientation, Orientation::vertical);
    EXPECT_EQ(s.cursorAppsStackOrder, StackOrder::newestFirst);
    ASSERT_TRUE(s.clearAppIconsShortcut);
    EXPECT_EQ(s.clearAppIconsShortcut->keyCode, 40);
}

// Worked out from the angle, the offsets stand the container's centre where the angle puts it, as the items
// beside the pointer stand before anything is stored; an offset counts from the container's top while the
// clock shows, so the clock is not drawn half a container lower, under the pointer.
TEST_F(SettingsSteps, LayoutWithTheClockKeepsTheItemsWhereTheAngleStandsThem) {
    FakeDesktop::stored();
    // The clock is turned on before the step is made, since its height enters into the offset
    // stored on arrival.
    model().clockEnabled = true;
    model().clockFormat = ClockFormat::timeShort;
    auto view = show<OnboardingLayoutView>();
    const InteractiveDragPreview& preview = *view->configView()->preview();
    ASSERT_TRUE(preview.sample().showClock);
    const QPointF pointer = preview.restingPointer();
    EXPECT_TRUE(near(preview.containerCenter(pointer) - pointer, defaultOffset))
        << (preview.containerCenter(pointer) - pointer).y();
    const Settings s = FakeDesktop::stored();
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetX, defaultOffset.x(), 1e-9);
    // For contents 40 high, y would be 8.66 - 20 = -11.34: the top edge lies above the pointer
    // while the centre stays 8.66 below it.
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetY, defaultOffset.y() - preview.contentSize().height() / 2, 1e-6)
        << "counted from the container's top";
}
