/*
 * Checks how the Design pane turns a settings record into shown values, and how it writes changes
 * made with mouse, keyboard or buttons back to the settings file. The plain tests feed a changed
 * record through read(), or call static text and height functions, and need no widget. Most
 * fixture tests show the pane, act on it, then compare the stored record, the overlay's current
 * values and the counts of layout and transparency posts. A starting record has to be stored
 * before show(), because a fresh pane writes what it shows. The last test puts the pane in the
 * settings window instead.
 */
#include "PaneFixture.h"
#include "common/DarkPalette.h"
#include "common/EventLoopWait.h"
#include "prefs/PrefsPaneFactories.h"
#include "prefs/PrefsPanel.h"
#include "prefs/PrefsToolbarView.h"
#include "prefs/SettingsWindowController.h"
#include "prefs/design/DesignLayoutTab.h"
#include "prefs/design/DesignTransparencyTab.h"
#include "prefs/design/DesignValues.h"
#include "prefs/design/PrefsDesignView.h"
#include "ui/ContinuousSlider.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/SegmentedControl.h"
#include "ui/ToolbarItemView.h"

#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <optional>

namespace {

using Kind = PointerSizeReading::Kind;

// The reading of one settings record, for a 24-pixel arrow.
DesignValues read(const std::function<void(Settings&)>& change) {
    // Starts from a default record each time, so a table row states only the fields in which it
    // differs.
    Settings settings;
    change(settings);
    // Placement is normalized before it is read, so the expectations cover both steps together:
    // the "no side" row, for instance, resets the side and still gets an offset.
    settings.normalizePlacement();
    return DesignValues::fromSettings(settings, 24);
}

// The Design pane as the settings window shows it.
class DesignPane : public PaneFixture {
protected:
    // The qualified call is needed because this show() hides the base's template of the same name.
    // The fixed size gives each test the same room for its layout.
    std::unique_ptr<PrefsDesignView> show() { return PaneFixture::show<PrefsDesignView>({584, 700}); }

    // sendEvent() delivers the event before it returns, so a test can read the stored settings
    // right after the call without running the event loop.
    static void mouse(QWidget* target, QEvent::Type type, QPointF at) {
        // The buttons argument is the state after the event: the left button is still down for a
        // press or a move, but no longer for the release.
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Presses at from, moves through the points (each handled as it comes) and lets go at the last.
    static void drag(QWidget* target, QPointF from, std::initializer_list<QPointF> points) {
        mouse(target, QEvent::MouseButtonPress, from);
        for (const QPointF point : points)
            mouse(target, QEvent::MouseMove, point);
        // The release repeats the last move's position, so it adds no step of its own. It also
        // means points must not be empty, as there would be no last element to take.
        mouse(target, QEvent::MouseButtonRelease, *std::prev(points.end()));
    }
};

} // namespace

// Angles run clockwise from straight up while y grows downwards, so the direction of an offset is
// (sin a, -cos a). At 150 degrees that is (0.5, 0.8660254), at 90 it is (1, 0), and straight
// below, at 180, it is (0, 1).
TEST(DesignValues, OffsetsAreStoredOnesOrWorkedOutFromTheDirection) {
    // Stored offsets count only as a pair of finite numbers. If one is missing, NaN or infinite,
    // the other is dropped too and both are derived: the y of 3 is lost along with an x that is
    // not a number.
    const struct {
        const char* what;
        std::function<void(Settings&)> change;
        PlacementOffset offset;
        bool derived;
    } cases[] = {
        {"nothing stored: the anchor of bottom trailing, 150",
         [](Settings&) {},
         {0.5 * arrowDistance, 0.8660254 * arrowDistance},
         true},
        {"both stored",
         [](Settings& s) { s.cursorAppsPlacementOffsetX = 10, s.cursorAppsPlacementOffsetY = -20; },
         {10, -20},
         false},
        {"only x stored: from angle 90 and distance 10",
         [](Settings& s) {
             // At 90 degrees only x is left. The result of 16 is neither the lone stored x nor the
             // stored distance, both 10, so the distance is not used as the offset just as it
             // stands.
             s.cursorAppsPlacementOffsetX = 10, s.cursorAppsPlacementAngle = 90,
             s.cursorAppsPlacementDistance = 10;
         },
         {16, 0},
         true},
        {"no side: straight below",
         [](Settings& s) { s.cursorAppsPlacement.reset(); },
         {0, arrowDistance},
         true},
        {"x not a number",
         [](Settings& s) { s.cursorAppsPlacementOffsetX = notANumber, s.cursorAppsPlacementOffsetY = 3; },
         {0.5 * arrowDistance, 0.8660254 * arrowDistance},
         true},
        {"y infinite",
         [](Settings& s) { s.cursorAppsPlacementOffsetX = 3, s.cursorAppsPlacementOffsetY = INFINITY; },
         {0.5 * arrowDistance, 0.8660254 * arrowDistance},
         true},
        {"angle not a number: the anchor angle",
         [](Settings& s) { s.cursorAppsPlacementAngle = notANumber; },
         {0, arrowDistance},
         true},
    };
    for (const auto& c : cases) {
        const DesignValues values = read(c.change);
        // The tolerance covers the factor 0.8660254, which is rounded to seven digits. A NaN
        // result would fail here too, since no comparison with NaN holds.
        EXPECT_NEAR(values.offset.x, c.offset.x, 1e-6) << c.what;
        EXPECT_NEAR(values.offset.y, c.offset.y, 1e-6) << c.what;
        EXPECT_EQ(values.offsetDerived, c.derived) << c.what;
    }
}

// Without overrides both sizes follow the pointer size. A factor of 2.5 is halfway between 1 and
// 4, so it gives 0.7, halfway between 0.4 and the 1.0 of the largest pointer. An icon override
// alone also sets the clock's size, and an override that is not finite counts as none.
TEST(DesignValues, SizesOpacitiesAndTheClock) {
    const struct {
        const char* what;
        std::function<void(Settings&)> change;
        double icon, clock;
        // The preset is recognised from the two opacities with a small tolerance, so 0.99 and 0.01
        // still count as 1 and 0. Opacities that are not numbers give custom, as the defaults do.
        TransparencyPreset preset;
        // The clock shows only if it is switched on and its format is a known one other than
        // "off". The last four rows go through these conditions.
        bool clockShown;
    } cases[] = {
        {"defaults", [](Settings&) {}, 0.4, 0.4, TransparencyPreset::custom, false},
        {"no pointer size", [](Settings& s) { s.cursorSizeFactor.reset(); }, 0.4, 0.4,
         TransparencyPreset::custom, false},
        {"pointer size 2.5", [](Settings& s) { s.cursorSizeFactor = 2.5; }, 0.7, 0.7,
         TransparencyPreset::custom, false},
        {"icon override only", [](Settings& s) { s.cursorAppIconSizeOverride = 1.2; }, 1.2, 1.2,
         TransparencyPreset::custom, false},
        {"overrides not numbers",
         [](Settings& s) { s.cursorAppIconSizeOverride = notANumber, s.cursorClockSizeOverride = INFINITY; },
         0.4, 0.4, TransparencyPreset::custom, false},
        {"still only",
         [](Settings& s) { s.cursorAdditionsDefaultOpacity = 1, s.cursorAdditionsMotionOpacity = 0; }, 0.4,
         0.4, TransparencyPreset::visibleWhenStill, false},
        {"nearly still only",
         [](Settings& s) { s.cursorAdditionsDefaultOpacity = 0.99, s.cursorAdditionsMotionOpacity = 0.01; },
         0.4, 0.4, TransparencyPreset::visibleWhenStill, false},
        {"opacities not numbers",
         [](Settings& s) {
             s.cursorAdditionsDefaultOpacity = notANumber, s.cursorAdditionsMotionOpacity = notANumber;
         },
         0.4, 0.4, TransparencyPreset::custom, false},
        {"clock on", [](Settings& s) { s.cursorAdditionShowClock = true, s.clockFormatEnum = "timeShort"; },
         0.4, 0.4, TransparencyPreset::custom, true},
        {"clock switched off",
         [](Settings& s) { s.cursorAdditionShowClock = false, s.clockFormatEnum = "timeShort"; }, 0.4, 0.4,
         TransparencyPreset::custom, false},
        {"unknown format",
         [](Settings& s) { s.cursorAdditionShowClock = true, s.clockFormatEnum = "sundial"; }, 0.4, 0.4,
         TransparencyPreset::custom, false},
        {"format off", [](Settings& s) { s.cursorAdditionShowClock = true, s.clockFormatEnum = "off"; }, 0.4,
         0.4, TransparencyPreset::custom, false},
    };
    for (const auto& c : cases) {
        const DesignValues values = read(c.change);
        // Sizes that come from arithmetic, such as 0.7, may differ from the literal in the last
        // bits, so they are compared to within a few units in the last place.
        EXPECT_DOUBLE_EQ(values.iconSize, c.icon) << c.what;
        EXPECT_DOUBLE_EQ(values.clockSize, c.clock) << c.what;
        EXPECT_EQ(values.preset, c.preset) << c.what;
        EXPECT_EQ(values.clockShown, c.clockShown) << c.what;
    }
    // The format is checked apart from clockShown: an unknown name has to come out as no format at
    // all, not as some default format.
    EXPECT_FALSE(read([](Settings& s) { s.clockFormatEnum = "sundial"; }).clockFormat)
        << "an unknown format leaves it";
}

TEST(DesignLayoutTab, SizeTextsRoundAsPrintfAndShowTheDefaultForNoNumber) {
    // The row for 0.625 fixes the rounding: 62.5 is an exact tie and goes to the even 62, where
    // rounding halves up would give 63. A value too large for an int is held at the largest int.
    const std::pair<double, const char*> cases[] = {
        {1.0, "100%"},  {0.4, "40%"},        {1.6, "160%"},     {0.555, "56%"},
        {0.625, "62%"}, {notANumber, "40%"}, {INFINITY, "40%"}, {1e300, "2147483647%"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DesignLayoutTab::sizeText(value, 0.4), text) << value;
}

TEST(DesignPaneHeight, FollowsThePointerSize) {
    // The height grows in a straight line from 565 at scale 1 to 720 at scale 4, and the scale is
    // held within that range. For 2.5 that is 565 + 155 * 1.5 / 3 = 642.5, while 0.5 counts as 1
    // and 7 as 4.
    const std::pair<double, double> cases[] = {{1, 565}, {0.5, 565}, {2.5, 642.5}, {4, 720}, {7, 720}};
    for (const auto& [scale, height] : cases)
        EXPECT_EQ(PrefsDesignView::paneHeight(scale), height) << scale;
}

TEST_F(DesignPane, AFreshPaneStoresWhatItShowsOnceWithoutAnyUserAction) {
    auto pane = show();
    const Settings s = stored();
    ASSERT_TRUE(s.cursorAppsPlacementOffsetX && s.cursorAppsPlacementOffsetY);
    // The derived offset is a distance of 10 at 150 degrees: 10 * 0.5 = 5 across and 10 * 0.866 =
    // 8.66 down.
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetX, 5, 1e-9);
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetY, 8.66, 0.001);
    EXPECT_NEAR(*s.cursorAppsPlacementAngle, 150, 0.01);
    EXPECT_EQ(s.cursorAppsPlacement, PrimaryAdditionsLocation::bottom);
    EXPECT_EQ(s.cursorAppsHAlignment, PrimaryAdditionsHAlignment::trailing);
    // No override was stored before, so the size worked out from the pointer becomes a stored one
    // merely by being shown.
    EXPECT_DOUBLE_EQ(*s.cursorAppIconSizeOverride, 0.4);
    EXPECT_DOUBLE_EQ(*s.cursorClockSizeOverride, 0.4);
    EXPECT_EQ(s.cursorAdditionsMotionOpacity, 0.2);
    // The overlay takes its size in pixels, 40 for a factor of 1: 0.4 gives 16 here, and 1.6 gives
    // 64 at the end of the sliders.
    EXPECT_EQ(overlay.current.iconSize, 16);
    // The offsets and the deferred store of them, the two sizes; the motion opacity 1 -> 0.2.
    EXPECT_EQ(layoutPosts, 4);
    EXPECT_EQ(transparencyPosts, 1);
    EXPECT_EQ(pane->layoutTab()->iconSizeText()->text(), "40%");

    // The counters restart so that only the second showing is counted. Events are processed before
    // the check because a deferred store would otherwise go unseen.
    layoutPosts = transparencyPosts = 0;
    pane->hide();
    pane->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(layoutPosts + transparencyPosts, 0) << "showing it again changes nothing, so stores nothing";
}

TEST_F(DesignPane, ADragStoresEveryStepPastTenPointsAndTheSideItMakes) {
    // The container starts 60 below the pointer, so a press at that point takes it by its centre,
    // and each offset stored later is simply the mouse position minus c.
    store([](Settings& s) {
        s.cursorAppsPlacementOffsetX = 0;
        s.cursorAppsPlacementOffsetY = 60;
        s.cursorAdditionShowClock = false;
    });
    auto pane = show();
    QWidget* preview = pane->preview();
    const QPointF c = pane->preview()->pointerPosition();
    const QPointF container = c + QPointF(0, 60);
    const QByteArray before = file();

    mouse(preview, QEvent::MouseButtonPress, container);
    mouse(preview, QEvent::MouseMove, container + QPointF(9, 0));
    // Gives a deferred store the chance to run, so that the unchanged file shows that none was
    // queued either.
    QCoreApplication::processEvents();
    EXPECT_EQ(file(), before) << "a 9-point move stores nothing";

    // Reset after the pane's own first stores, so the count covers just the two moves below. The
    // release adds nothing to it.
    layoutPosts = 0;
    // This point is about 58 points from the press, well past the threshold. The stored offset is
    // the full 50, so the first ten points are not taken off.
    mouse(preview, QEvent::MouseMove, c + QPointF(50, 30));
    EXPECT_EQ(*stored().cursorAppsPlacementOffsetX, 50) << "each step is stored as it comes";
    mouse(preview, QEvent::MouseMove, c + QPointF(100, 0));
    mouse(preview, QEvent::MouseButtonRelease, c + QPointF(100, 0));
    const Settings s = stored();
    EXPECT_EQ(s.cursorAppsPlacementOffsetX, 100);
    EXPECT_EQ(s.cursorAppsPlacementOffsetY, 0);
    // An offset of (100, 0) points straight to the right, which is angle 90. The side changes from
    // the bottom to trailing, and the vertical alignment becomes middle because y is 0.
    EXPECT_EQ(s.cursorAppsPlacementAngle, 90);
    EXPECT_EQ(s.cursorAppsPlacement, PrimaryAdditionsLocation::trailing);
    EXPECT_EQ(s.cursorAppsVAlignment, PrimaryAdditionsVAlignment::middle);
    // The distance stays at 4 although the offset is now 100 long, so the position after a drag
    // can be read from the stored offsets but not from the distance.
    EXPECT_EQ(s.cursorAppsPlacementDistance, 4) << "a drag leaves the distance";
    EXPECT_EQ(layoutPosts, 2) << "once for each step";
}

TEST_F(DesignPane, ADropOnThePointerIsPushedOutOfTheSquareAroundIt) {
    store([](Settings& s) {
        s.cursorAppsPlacementOffsetX = 0;
        s.cursorAppsPlacementOffsetY = 60;
    });
    auto pane = show();
    InteractiveDragPreview* preview = pane->preview();
    const QPointF c = preview->pointerPosition();
    // The first point is already 30 from the press, so the drag is past its threshold before it
    // reaches the pointer.
    drag(preview, c + QPointF(0, 60), {c + QPointF(0, 30), c});
    const Settings s = stored();
    const QSizeF size = preview->contentSize();
    EXPECT_EQ(s.cursorAppsPlacementOffsetX, 0);
    // The square reaches 12 from the pointer and the offset goes to the container's centre, so
    // half the height is added: a container 20 high would end at 12 + 10 = 22.
    EXPECT_EQ(s.cursorAppsPlacementOffsetY, 12 + size.height() / 2)
        << "pushed down, its top edge on the square's";
    // The offset names the centre, so half the size is taken off to get the top left corner.
    // Rectangles that merely share an edge do not intersect for QRectF, so a container touching
    // the square passes.
    const QRectF dropped(c + QPointF(*s.cursorAppsPlacementOffsetX, *s.cursorAppsPlacementOffsetY) -
                             QPointF(size.width() / 2, size.height() / 2),
                         size);
    EXPECT_FALSE(dropped.intersects(preview->exclusionSquare()));
}

TEST_F(DesignPane, TheLayoutControlsStoreTheirFields) {
    auto pane = show();
    DesignLayoutTab* tab = pane->layoutTab();
    // Drops the posts made by showing the pane, so the counts below belong to the clicks.
    layoutPosts = 0;
    tab->arrangeIcons()->segment(1)->click();
    EXPECT_EQ(stored().cursorAppsOrientation, Orientation::vertical);
    EXPECT_FALSE(overlay.current.iconsAreHorizontal);
    EXPECT_EQ(layoutPosts, 2) << "the arrangement is announced twice";
    tab->arrangeIcons()->segment(1)->click();
    EXPECT_EQ(layoutPosts, 2) << "the chosen segment again changes nothing";

    tab->stackIcons()->segment(1)->click();
    EXPECT_EQ(stored().cursorAppsStackOrder, StackOrder::newestFirst);
    EXPECT_EQ(pane->preview()->sample().stackOrder, StackOrder::newestFirst);

    // End takes a focused slider to its maximum of 1.6, which checks the keyboard's way to the
    // stored fields as well as the range.
    for (ContinuousSlider* slider : {tab->iconSizeSlider(), tab->clockSizeSlider()}) {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_End);
    }
    const Settings s = stored();
    EXPECT_DOUBLE_EQ(*s.cursorAppIconSizeOverride, 1.6);
    EXPECT_DOUBLE_EQ(*s.cursorClockSizeOverride, 1.6);
    EXPECT_DOUBLE_EQ(overlay.current.iconSize, 64);
    EXPECT_DOUBLE_EQ(overlay.current.clockSize, 64);
    EXPECT_EQ(tab->iconSizeText()->text(), "160%");
    EXPECT_DOUBLE_EQ(pane->preview()->sample().iconSize, 64);
}

TEST_F(DesignPane, TabReachesEveryControlInTurn) {
    auto pane = show();
    QStringList reached;
    // The focus chain is a ring, so the walk ends when it comes back to the pane. It also holds
    // hidden widgets and ones that Tab skips, and these are left out as a real Tab press would
    // leave them out.
    for (QWidget* next = pane->nextInFocusChain(); next != pane.get(); next = next->nextInFocusChain())
        if (next->isVisible() && (next->focusPolicy() & Qt::TabFocus))
            reached << QAccessible::queryAccessibleInterface(next)->text(QAccessible::Name);
    // Only the Layout tab's controls appear between the tab names and the preview, because the
    // other tab is hidden at this point.
    EXPECT_EQ(reached, QStringList({"Layout", "Transparency", "Horizontally", "Vertically", "Oldest First",
                                    "Newest First", "Icon Size", "Clock Size", "Preview"}));
}

TEST_F(DesignPane, APointerSizeChangeLoadsAgainAndTheClockFollowsTheOverlaysRule) {
    // The format is a valid one, so the switch alone keeps the clock hidden.
    store([](Settings& s) {
        s.cursorAdditionShowClock = false;
        s.clockFormatEnum = "timeShort";
    });
    auto pane = show();
    EXPECT_FALSE(pane->preview()->sample().showClock) << "the clock is switched off beside the pointer";
    const int normalHeight = pane->minimumHeight();
    EXPECT_GE(normalHeight, 565);

    // The switch is stored before changed() is emitted, so the load that the signal starts picks
    // up both the clock and the new pointer factor.
    store([](Settings& s) { s.cursorAdditionShowClock = true; });
    reading.factor = 4;
    emit AppConfig::shared().systemPointerSize().changed();
    EXPECT_TRUE(pane->preview()->sample().showClock);
    EXPECT_EQ(pane->preview()->height(), 505);
    // 155 is the height at scale 4 less that at scale 1, 720 - 565. It is waited for because the
    // layout may pass on the preview's new height only once events have run.
    EXPECT_TRUE(waitUntil([&] { return pane->minimumHeight() - normalHeight == 155; }))
        << "grown by the preview's growth: " << normalHeight << " to " << pane->minimumHeight();
    // Loading follows the pointer size: the stored 40% grows with it to the largest pointer's 100%.
    EXPECT_EQ(pane->layoutTab()->iconSizeText()->text(), "100%");
    EXPECT_DOUBLE_EQ(*stored().cursorAppIconSizeOverride, 1.0);
}

TEST(DesignTransparencyTab, ValueTextsDropTheFractionAndShowTheDefaultForNoNumber) {
    // The fraction is cut off, not rounded: 0.29 * 100 comes out just under 29 in binary and reads
    // 28, and -0.005 gives 0 without a minus sign. A huge value is held at the largest 64-bit
    // integer.
    const std::pair<double, const char*> cases[] = {
        {0.7, "70% visible"},       {0.29, "28% visible"},
        {0, "0% visible"},          {1, "100% visible"},
        {-0.005, "0% visible"},     {notANumber, "100% visible"},
        {INFINITY, "100% visible"}, {1e300, "9223372036854775807% visible"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DesignTransparencyTab::valueText(value, 1), text) << value;
}

TEST_F(DesignPane, PresetsSetTheSlidersAndSlidersNearAPresetSnapToIt) {
    auto pane = show();
    // The tab has to be chosen first, since its handlers work only while it is shown.
    pane->tabPicker()->segment(1)->click();
    DesignTransparencyTab* tab = pane->transparencyTab();
    const struct {
        TransparencyPreset preset;
        double still, motion;
        const char* stillText;
        const char* motionText;
    } presets[] = {
        {TransparencyPreset::visibleWhenMoving, 0, 1, "0% visible", "100% visible"},
        {TransparencyPreset::visibleWhenStill, 1, 0, "100% visible", "0% visible"},
        {TransparencyPreset::alwaysVisible, 1, 1, "100% visible", "100% visible"},
    };
    for (const auto& p : presets) {
        tab->presetButton(p.preset)->click();
        const Settings s = stored();
        EXPECT_EQ(s.cursorAdditionsDefaultOpacity, p.still) << int(p.preset);
        EXPECT_EQ(s.cursorAdditionsMotionOpacity, p.motion) << int(p.preset);
        EXPECT_EQ(tab->stillText()->text(), p.stillText);
        EXPECT_EQ(tab->motionText()->text(), p.motionText);
    }

    // Slider positions are thousandths: (still, motion) moved to, and what follows.
    const struct {
        // The rows build on one another and start at (1, 1), where the last preset above left the
        // sliders. Reordering them changes which preset is already chosen and so whether a move
        // snaps.
        int still, motion;
        TransparencyPreset preset;
        double storedStill, storedMotion;
        const char* what;
    } moves[] = {
        {975, 1000, TransparencyPreset::custom, 0.975, 1, "0.975 is not within 0.02 of 1"},
        {985, 1000, TransparencyPreset::alwaysVisible, 1, 1, "0.985 is: the preset is chosen and snaps"},
        {0, 0, TransparencyPreset::custom, 0, 0, "never visible is custom"},
        {1000, 10, TransparencyPreset::visibleWhenStill, 1, 0.01,
         "still 1 chooses the preset; motion 0.01 keeps it chosen, so nothing snaps again"},
    };
    for (const auto& m : moves) {
        // Still is set before motion, so the third row passes through (0, 1), which is the preset
        // for visible when moving, before (0, 0) makes it custom.
        tab->stillSlider()->setValue(m.still);
        tab->motionSlider()->setValue(m.motion);
        EXPECT_TRUE(tab->presetButton(m.preset)->isChecked()) << m.what;
        const Settings s = stored();
        EXPECT_DOUBLE_EQ(*s.cursorAdditionsDefaultOpacity, m.storedStill) << m.what;
        EXPECT_DOUBLE_EQ(*s.cursorAdditionsMotionOpacity, m.storedMotion) << m.what;
        // A snap has to move the slider as well as the stored value: 985 ends at 1000, while 975
        // stays where it was put.
        EXPECT_EQ(tab->stillSlider()->value(), int(m.storedStill * 1000)) << m.what;
    }

    const QByteArray before = file();
    tab->presetButton(TransparencyPreset::custom)->click();
    EXPECT_EQ(file(), before) << "Custom keeps the values and stores nothing";
    // Custom has just been chosen, so 0.99 with a motion of 0.01 counts as choosing the preset
    // anew, and that is what snaps. In the fourth row above the preset was already chosen, so 0.01
    // stayed.
    tab->stillSlider()->setValue(990);
    EXPECT_TRUE(tab->presetButton(TransparencyPreset::visibleWhenStill)->isChecked())
        << "the first move derives the preset again";
    EXPECT_EQ(tab->stillSlider()->value(), 1000) << "and snaps back to 1";
}

TEST_F(DesignPane, OnlyVisibleWhenStillStoresTheFiveFieldsAndLeavesTheTwoOthers) {
    // These two names differ by a single letter from the cursorAdditions fields that the preset
    // writes. The values 0.3 and 0.4 match nothing it stores, so an overwrite would show.
    store([](Settings& s) {
        s.cursorAdditionStillOpacity = 0.3;
        s.cursorAdditionMotionOpacity = 0.4;
    });
    auto pane = show();
    pane->tabPicker()->segment(1)->click();
    // Reset once the tab is open, so that posts from showing the pane do not count towards the one
    // expected from the click.
    transparencyPosts = 0;
    pane->transparencyTab()->presetButton(TransparencyPreset::visibleWhenStill)->click();
    const Settings s = stored();
    EXPECT_EQ(s.cursorAdditionShowWhenStill, true);
    EXPECT_EQ(s.cursorAdditionShowWhenMoving, false);
    EXPECT_EQ(s.cursorAdditionsDefaultOpacity, 1);
    EXPECT_EQ(s.cursorAdditionsUseMotionOpacity, true);
    EXPECT_EQ(s.cursorAdditionsMotionOpacity, 0);
    EXPECT_EQ(s.cursorAdditionStillOpacity, 0.3);
    EXPECT_EQ(s.cursorAdditionMotionOpacity, 0.4);
    EXPECT_EQ(transparencyPosts, 1) << "the still value was 1 already: only the motion value changed";
}

TEST_F(DesignPane, TheTabsHandlersAndTheDemonstrationLiveOnlyWhileItIsShown) {
    store([](Settings& s) {
        // 0.985 lies within 0.02 of 1, so moving a slider there would snap it, but loading it must
        // not. The text cuts 98.5 down to 98.
        s.cursorAdditionsDefaultOpacity = 0.985;
        s.cursorAdditionsMotionOpacity = 1;
    });
    auto pane = show();
    EXPECT_FALSE(pane->preview()->animateOpacity());
    pane->tabPicker()->segment(1)->click();
    EXPECT_TRUE(pane->preview()->animateOpacity());
    DesignTransparencyTab* tab = pane->transparencyTab();
    EXPECT_TRUE(tab->presetButton(TransparencyPreset::alwaysVisible)->isChecked());
    EXPECT_EQ(tab->stillText()->text(), "98% visible") << "showing the tab snaps nothing";
    EXPECT_EQ(stored().cursorAdditionsDefaultOpacity, 0.985);

    pane->tabPicker()->segment(0)->click();
    EXPECT_FALSE(pane->preview()->animateOpacity());
    // The tab is hidden when this value is loaded, so its handlers must not turn it into a
    // preset's value or write an older one back.
    store([](Settings& s) { s.cursorAdditionsDefaultOpacity = 0.5; });
    pane->loadSettings();
    QCoreApplication::processEvents();
    EXPECT_EQ(stored().cursorAdditionsDefaultOpacity, 0.5)
        << "a load on the Layout tab stores the value as read";
    pane->tabPicker()->segment(1)->click();
    EXPECT_TRUE(tab->presetButton(TransparencyPreset::custom)->isChecked());
}

// In the settings window at the normal pointer size, in either theme: each tab and the preview below it
// lie within the window, clear of its edges by the pane's margins, and nothing scrolls.
TEST_F(DesignPane, BothTabsFitTheWindowWithTheirMarginsAndNothingScrolls) {
    for (const bool dark : {false, true}) {
        // Declared before the controller and so destroyed after it: the palette outlasts the
        // window in each round.
        std::optional<ScopedDarkPalette> theme;
        if (dark) theme.emplace();
        // Installed before the controller is made, so that the window gets its pane from here.
        // This is also what makes the static_cast below valid.
        PrefsPaneFactories::install(PrefsPanel::layout, [] { return new PrefsDesignView; });
        SettingsWindowController controller{PrefsVC::Actions{}};
        controller.setStartupPanelID(PrefsPanel::layout);
        controller.window()->show();
        auto* pane = static_cast<PrefsDesignView*>(controller.prefsVC()->pane(PrefsPanel::layout));
        // The window has appeared once the toolbar marks the pane it opened on.
        const auto index = controller.prefsVC()->panelIDs().indexOf(PrefsPanel::layout);
        ASSERT_TRUE(waitUntil(
            [&] { return controller.prefsVC()->toolbar()->toolbarItems().at(index)->isSelected(); }));
        const auto* scroller = controller.prefsVC()->findChild<QScrollArea*>();
        for (const int tab : {0, 1}) {
            pane->tabPicker()->segment(tab)->click();
            QCoreApplication::processEvents();
            const std::string what =
                std::string(dark ? "dark" : "light") + (tab ? " Transparency" : " Layout");
            // The scroll area shows its bars once the window's new size has reached it.
            EXPECT_TRUE(waitUntil([&] { return !scroller->verticalScrollBar()->isVisible(); }, 1000))
                << what << ": the pane " << pane->minimumHeight() << " high in a viewport "
                << scroller->viewport()->height() << " high";
            // The margins are read from the pane's own layout, so the check follows them if they
            // change and demands only that they are equal and not zero.
            const QMargins margins = pane->layout()->contentsMargins();
            EXPECT_GT(margins.left(), 0) << what;
            EXPECT_EQ(margins.left(), margins.right()) << what;
            // Only the left and right margins are taken off. At the top and bottom a control may
            // reach the viewport's edge but not pass it.
            const QRect inside =
                scroller->viewport()->rect().marginsRemoved({margins.left(), 0, margins.right(), 0});
            QWidget* shown = tab ? static_cast<QWidget*>(pane->transparencyTab()) : pane->layoutTab();
            QList<QWidget*> controls = shown->findChildren<QWidget*>();
            // The preview sits below the tabs and is not a child of either, so it is added by
            // hand.
            controls << pane->preview();
            for (QWidget* control : std::as_const(controls)) {
                if (!control->isVisible()) continue;
                // Positions are mapped to the viewport because that is the part on show: a control
                // that is cut off falls outside its rectangle even if it fits in the pane.
                const QRect at(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
                EXPECT_TRUE(inside.contains(at)) << what << ": " << control->metaObject()->className() << " "
                                                 << control->accessibleName().toStdString();
            }
        }
        PrefsPaneFactories::install(PrefsPanel::layout, {});
    }
}
