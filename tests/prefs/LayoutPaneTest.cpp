/*
 * Shows the layout pane against a fake overlay model and a fake pointer size, then compares what
 * the pane displays, what it stores and what it publishes to the overlay. Settings are stored
 * before the pane is shown, because its first load turns them into offsets, slider positions and
 * sizes. Later input comes through the preview's drag signal, the segmented controls, slider keys
 * or a pointer size change. The fixture's layoutPosts counts change notifications, so a test sets
 * it back to 0 once the pane's opening stores are done, and then counts what its own steps cause.
 */
#include "PaneFixture.h"
#include "common/EventLoopWait.h"
#include "prefs/design/InteractiveLayoutConfigView.h"
#include "prefs/design/PrefsLayoutView.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/Look.h"
#include "ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

class LayoutPane : public PaneFixture {
protected:
    // Opened at the size that the pane also gives as its size hint.
    std::unique_ptr<PrefsLayoutView> show() { return PaneFixture::show<PrefsLayoutView>({660, 820}); }
    // A drag step in the preview, as the preview reports it.
    static void dragTo(PrefsLayoutView& pane, QPointF offset) {
        // Emitting the signal directly skips the mouse handling, so these tests cover what the
        // pane does with an offset, not how the preview measures one.
        emit pane.configView()->preview()->placementOffsetDragged(offset);
    }
};

} // namespace

TEST_F(LayoutPane, AFreshPaneStoresTheWorkedOutOffsetsAndTheIconSizeButNotTheClockSize) {
    auto pane = show();
    EXPECT_EQ(pane->sizeHint(), QSize(660, 820));
    InteractiveLayoutConfigView* config = pane->configView();
    EXPECT_EQ(config->iconSizeText()->text(), "40%");
    EXPECT_EQ(config->clockSizeText()->text(), "100%") << "not the icon's size";
    EXPECT_FALSE(config->preview()->sample().showClock);

    const Settings s = stored();
    // Angles run clockwise from straight up and y grows downwards. With an arrowDistance of 10,
    // 150 degrees gives x = sin 150 * 10 = 5 and y = -cos 150 * 10 = 8.66.
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetX, 0.5 * arrowDistance, 1e-9)
        << "the anchor of bottom trailing, 150";
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetY, 0.8660254 * arrowDistance, 1e-6);
    EXPECT_NEAR(*s.cursorAppsPlacementAngle, 150, 1e-9);
    EXPECT_EQ(s.cursorAppIconSizeOverride, 0.4);
    EXPECT_FALSE(s.cursorClockSizeOverride) << "the clock slider kept its 1.0, so nothing ran";
    // An override is a share of 40 points: 0.4 * 40 = 16. The clock has no override here and takes
    // the icon's size.
    EXPECT_EQ(overlay.current.iconSize, 16);
    EXPECT_EQ(overlay.current.clockSize, 16);
    EXPECT_EQ(config->preview()->sample().iconSize, 16);
    EXPECT_EQ(config->preview()->sample().clockSize, 16) << "the items' clock size, not the slider's 40";
    // The offsets' change and the queued store of them, the icon size.
    EXPECT_EQ(layoutPosts, 3);

    layoutPosts = 0;
    pane->hide();
    pane->show();
    // Lets a queued store run before the count is read; without this a late one would go
    // unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(layoutPosts, 0) << "showing it again with stored offsets changes nothing, so stores nothing";
}

TEST_F(LayoutPane, SlidersAndPublishedSizesFollowThePointerSizeAndTheOverrides) {
    // Without an override the icon share grows with the pointer: 40% at 1 and 70% at 2.5, which is
    // 0.7 * 40 = 28 points. A missing clock override leaves its slider at 100% while the published
    // clock size follows the icon, so 1.2 gives 48 for both. NaN and infinity count as no override
    // and end in the same sizes as a fresh pane at pointer size 1.
    const struct {
        const char* what;
        double pointerSize;
        std::optional<double> icon, clock;
        const char* iconText;
        const char* clockText;
        double iconPoints, clockPoints;
    } cases[] = {
        {"pointer size 2.5", 2.5, {}, {}, "70%", "100%", 28, 28},
        {"icon override alone", 1, 1.2, {}, "120%", "100%", 48, 48},
        {"clock override", 1, 1.2, 0.8, "120%", "80%", 48, 32},
        {"overrides that are no numbers", 1, notANumber, INFINITY, "40%", "100%", 16, 16},
    };
    for (const auto& c : cases) {
        // The fake pointer size was given the address of this reading, so the pane built below
        // loads with the new factor.
        reading.factor = c.pointerSize;
        store([&c](Settings& s) {
            s.cursorAppsPlacementOffsetX = 10;
            s.cursorAppsPlacementOffsetY = 10;
            s.cursorAppIconSizeOverride = c.icon;
            s.cursorClockSizeOverride = c.clock;
        });
        // The overlay model outlives the panes of all cases. Zeroing it proves that this pane
        // published the sizes, rather than the one before it.
        overlay.current.iconSize = overlay.current.clockSize = 0;
        auto pane = show();
        EXPECT_EQ(pane->configView()->iconSizeText()->text(), c.iconText) << c.what;
        EXPECT_EQ(pane->configView()->clockSizeText()->text(), c.clockText) << c.what;
        EXPECT_DOUBLE_EQ(overlay.current.iconSize, c.iconPoints) << c.what;
        EXPECT_DOUBLE_EQ(overlay.current.clockSize, c.clockPoints) << c.what;
    }
}

TEST_F(LayoutPane, StoredOffsetsAreShownAndOnlyOneOfThemIsNotEnough) {
    store([](Settings& s) {
        s.cursorAppsPlacementOffsetX = 30;
        s.cursorAppsPlacementOffsetY = -10;
        // A stored 1.0 keeps the icon slider from adding a store of its own, which would raise the
        // count of 1 expected below.
        s.cursorAppIconSizeOverride = 1.0;
    });
    auto pane = show();
    EXPECT_EQ(pane->configView()->preview()->placementOffset(), QPointF(30, -10));
    // The angle follows from the offsets: 30 to the right and 10 up is atan(30 / 10) = 71.565
    // degrees clockwise from the top.
    EXPECT_NEAR(*stored().cursorAppsPlacementAngle, 71.5650512, 1e-6);
    EXPECT_EQ(layoutPosts, 1) << "the changed offsets are stored with their angle, and nothing is queued";
    pane.reset();

    store([](Settings& s) {
        s.cursorAppsPlacementOffsetY.reset();
        s.cursorAppsPlacementAngle = 90;
        s.cursorAppsPlacementDistance = 10;
    });
    pane = show();
    const Settings s = stored();
    // The remaining X of 30 is dropped, since a lone offset does not count. A quarter of the
    // 24-pixel arrow, 6, plus the stored distance of 10 gives 16, and at 90 degrees all of it goes
    // to X.
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetX, 16, 1e-9) << "worked out from the angle and the distance";
    EXPECT_NEAR(*s.cursorAppsPlacementOffsetY, 0, 1e-9);
    EXPECT_EQ(s.cursorAppsPlacement, PrimaryAdditionsLocation::trailing);
}

TEST_F(LayoutPane, APlacementStoresTheAngleAndTheSideItMakes) {
    auto pane = show();
    // The side is the one nearest to the angle, and an alignment leans only along that side. So
    // (10, -30), at 18 degrees, is top with trailing horizontally, while (30, -10), at 72 degrees,
    // is trailing with top vertically. Offsets straight along an axis stay centred. A zero offset
    // has no direction and is expected to give 180, the bottom.
    const struct {
        QPointF offset;
        double angle;
        PrimaryAdditionsLocation side;
        PrimaryAdditionsHAlignment horizontal;
        PrimaryAdditionsVAlignment vertical;
    } cases[] = {
        {{0, -20},
         0,
         PrimaryAdditionsLocation::top,
         PrimaryAdditionsHAlignment::center,
         PrimaryAdditionsVAlignment::middle},
        {{20, 0},
         90,
         PrimaryAdditionsLocation::trailing,
         PrimaryAdditionsHAlignment::center,
         PrimaryAdditionsVAlignment::middle},
        {{0, 20},
         180,
         PrimaryAdditionsLocation::bottom,
         PrimaryAdditionsHAlignment::center,
         PrimaryAdditionsVAlignment::middle},
        {{-20, 0},
         270,
         PrimaryAdditionsLocation::leading,
         PrimaryAdditionsHAlignment::center,
         PrimaryAdditionsVAlignment::middle},
        {{10, -30},
         18.4349488,
         PrimaryAdditionsLocation::top,
         PrimaryAdditionsHAlignment::trailing,
         PrimaryAdditionsVAlignment::middle},
        {{30, -10},
         71.5650512,
         PrimaryAdditionsLocation::trailing,
         PrimaryAdditionsHAlignment::center,
         PrimaryAdditionsVAlignment::top},
        {{0, 0},
         180,
         PrimaryAdditionsLocation::bottom,
         PrimaryAdditionsHAlignment::center,
         PrimaryAdditionsVAlignment::middle},
    };
    // The order of the cases matters: each offset differs from the one before it in both x and y,
    // so the count of 1 covers a step that moves both.
    for (const auto& c : cases) {
        layoutPosts = 0;
        dragTo(*pane, c.offset);
        const Settings s = stored();
        EXPECT_EQ(s.cursorAppsPlacementOffsetX, c.offset.x()) << c.offset.x() << "," << c.offset.y();
        EXPECT_EQ(s.cursorAppsPlacementOffsetY, c.offset.y());
        EXPECT_NEAR(*s.cursorAppsPlacementAngle, c.angle, 1e-6) << c.offset.x() << "," << c.offset.y();
        EXPECT_EQ(s.cursorAppsPlacement, c.side) << c.offset.x() << "," << c.offset.y();
        EXPECT_EQ(s.cursorAppsHAlignment, c.horizontal) << c.offset.x() << "," << c.offset.y();
        EXPECT_EQ(s.cursorAppsVAlignment, c.vertical) << c.offset.x() << "," << c.offset.y();
        EXPECT_EQ(layoutPosts, 1) << "a step that moves both offsets is stored once";
    }
}

TEST_F(LayoutPane, ArrangementAndStackingStoreOnlyTheirOwnField) {
    auto pane = show();
    // Changed behind the pane's back: a writer that stored what the pane shows would undo it.
    store([](Settings& s) {
        s.cursorAppsPlacementOffsetX = -40;
        s.cursorAppsPlacementOffsetY = 0;
        s.cursorAppIconSizeOverride = 1.5;
    });
    layoutPosts = 0;
    // Segment 1 is the second choice of each control: Vertically here and Newest First below.
    pane->configView()->arrangeIcons()->segment(1)->click();
    pane->configView()->stackIcons()->segment(1)->click();
    const Settings s = stored();
    EXPECT_EQ(s.cursorAppsOrientation, Orientation::vertical);
    EXPECT_EQ(s.cursorAppsStackOrder, StackOrder::newestFirst);
    EXPECT_EQ(s.cursorAppsPlacementOffsetX, -40);
    EXPECT_EQ(s.cursorAppsPlacementOffsetY, 0);
    EXPECT_EQ(s.cursorAppIconSizeOverride, 1.5);
    EXPECT_EQ(layoutPosts, 2) << "each announced once";
    EXPECT_FALSE(overlay.current.iconsAreHorizontal) << "applying the settings shows the arrangement";
    EXPECT_EQ(pane->configView()->preview()->sample().stackOrder, StackOrder::newestFirst);
}

TEST_F(LayoutPane, TheSizeSlidersStepByTenthsAndOnlyTheIconSizeShowsAtOnce) {
    auto pane = show();
    QSlider* icon = pane->configView()->iconSizeSlider();
    QSlider* clock = pane->configView()->clockSizeSlider();
    // Drops the posts made while the pane opened, so that the 5 at the end are three clock steps
    // and two icon steps.
    layoutPosts = 0;

    // Read before anything loads the settings again, which shows the stored sizes.
    clock->setFocus();
    QTest::keyClick(clock, Qt::Key_Left);
    // One step down is 90%, which would be 36 points if it were published at once.
    EXPECT_EQ(overlay.current.clockSize, 16) << "the clock size waits for the next load";
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->configView()->preview()->sample().clockSize, 16) << "the items' size until they load";
    QTest::keyClick(clock, Qt::Key_Left);
    QTest::keyClick(clock, Qt::Key_Left);
    // Compared exactly on purpose. Taking 0.1 from 1.0 three times in floating point gives
    // 0.7000000000000001, which would fail here.
    EXPECT_EQ(stored().cursorClockSizeOverride, 0.7) << "three tenths down, as the nearest number to 0.7";
    EXPECT_EQ(pane->configView()->clockSizeText()->text(), "70%");

    icon->setFocus();
    QTest::keyClick(icon, Qt::Key_Right);
    // 40% plus one step is 50%, and 0.5 * 40 = 20. The end of the slider, 160%, gives 64 in the
    // same way.
    EXPECT_EQ(overlay.current.iconSize, 20);
    EXPECT_TRUE(waitUntil([&] { return pane->configView()->preview()->sample().iconSize == 20; }))
        << "the preview follows the size the items were given";
    EXPECT_EQ(stored().cursorAppIconSizeOverride, 0.5);
    QTest::keyClick(icon, Qt::Key_End);
    EXPECT_EQ(overlay.current.iconSize, 64);
    EXPECT_EQ(stored().cursorAppIconSizeOverride, 1.6);
    EXPECT_EQ(layoutPosts, 5);
}

TEST_F(LayoutPane, APointerSizeChangeLoadsAgainAndPublishesTheSizes) {
    auto pane = show();
    layoutPosts = 0;
    // The reading alone tells nobody; the signal on the next line makes the settings load again.
    reading.factor = 4;
    emit AppConfig::shared().systemPointerSize().changed();
    QCoreApplication::processEvents();
    // The stored 40% grows with the pointer to the largest pointer's 100%.
    EXPECT_EQ(pane->configView()->iconSizeText()->text(), "100%");
    EXPECT_EQ(overlay.current.iconSize, 40);
    EXPECT_EQ(overlay.current.clockSize, 40) << "the clock takes the icon's override";
    EXPECT_EQ(pane->configView()->clockSizeText()->text(), "100%");
    EXPECT_EQ(pane->sizeHint(), QSize(660, 820)) << "whatever the pointer size";
    EXPECT_EQ(stored().cursorAppIconSizeOverride, 1.0);
}

TEST_F(LayoutPane, ThePreviewShowsTheClockWhereTheItemsDo) {
    // The clock is shown if the setting is on and the format yields a text. "off" and a name that
    // is no known format leave the text empty, which hides the clock even with the setting on.
    const struct {
        bool on;
        const char* format;
        bool shown;
    } cases[] = {{false, "timeShort", false},
                 {true, "timeShort", true},
                 {true, "off", false},
                 {true, "sundial", false}};
    for (const auto& c : cases) {
        store([&c](Settings& s) {
            s.cursorAdditionShowClock = c.on;
            s.clockFormatEnum = QString::fromLatin1(c.format);
            s.clockGlowColor = CodableColor::fromColor(QColor(255, 0, 0));
        });
        auto pane = show();
        const InteractiveDragPreview::Sample& sample = pane->configView()->preview()->sample();
        EXPECT_EQ(sample.showClock, c.shown) << c.on << c.format;
        EXPECT_EQ(sample.clockText.isEmpty(), !c.shown) << c.on << c.format;
        // The glow colour reaches the sample even when the clock is hidden.
        EXPECT_EQ(sample.clockGlowColor.rgba(), qRgb(255, 0, 0));
    }
}

TEST_F(LayoutPane, TabReachesEveryControlInTurnByItsName) {
    auto pane = show();
    EXPECT_EQ(tabOrder(pane.get()), QStringList({"Preview", "Horizontally", "Vertically", "Oldest First",
                                                 "Newest First", "Clock Size", "Icon Size"}));

    // The preview shows when it holds the focus: its edge takes the accent colour.
    InteractiveDragPreview* preview = pane->configView()->preview();
    pane->activateWindow();
    // A widget gets the keyboard focus only in an active window, so hasFocus() below depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get(), stretchedDeadline(5000)));
    // Reads the middle of the top edge, one logical pixel down. The grabbed image is in device
    // pixels, so at a ratio of 2 that is row 2.
    const auto edge = [preview] {
        const QImage image = preview->grab().toImage();
        return image.pixelColor(image.width() / 2, int(image.devicePixelRatio()));
    };
    // Activating the window may already have given the preview the focus, so it is taken away
    // before the unfocused edge is read.
    preview->clearFocus();
    EXPECT_NE(edge(), Look::accent(preview->palette()));
    preview->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(preview->hasFocus());
    EXPECT_EQ(edge(), Look::accent(preview->palette()));
}
