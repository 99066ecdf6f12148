/*
 * Checks the overlay's content in two stages: layout() turns the state and the timers into
 * rectangles, and render() draws such a layout at a pixel ratio and a moment of the pulse. Layout
 * tests compare rectangles with sums worked out by hand. Many drawing tests compare a view that
 * has drawn before, and so may reuse icons, pixels or pictures, with a fresh view given the same
 * state. Tests that need real icons write desktop entries and image files into a temporary
 * environment first.
 */
#include "overlay/HoverView.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "platform/common/InstalledApplications.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Apps with distinct ids and no desktop entry written for them: the layout tests need their
// number, not their icons.
OverlayState withApps(int count) {
    OverlayState state;
    for (int i = 0; i < count; ++i)
        state.activeApps.append(
            WatchedApp{{}, {}, QString("app%1").arg(i), QString("Not Installed %1").arg(i)});
    return state;
}
} // namespace

TEST(HoverView, EmptyContentKeepsItsPadding) {
    HoverView view;
    const auto laid = view.layout(OverlayState(), {});
    // Padding of 6 on each side and nothing between.
    EXPECT_EQ(laid.size, QSizeF(12, 12));
    EXPECT_FALSE(laid.clockRect);
    EXPECT_TRUE(laid.iconRects.isEmpty());
}

TEST(HoverView, IconsDrawLargerThanTheyClaim) {
    HoverView view;
    const auto row = view.layout(withApps(3), {});
    // Each icon of size 20 draws 24 x 24, takes 24 x 20 in the row, and overlaps 2 above and below.
    EXPECT_EQ(row.size, QSizeF(3 * 24 + 2 * 2 + 12, 20 + 12));
    // The slot starts at the padding of 6 and is 20 high; the icon is 24 high and centred on it,
    // so it starts 2 higher, at 4.
    EXPECT_EQ(row.iconRects[0], QRectF(6, 4, 24, 24));
    // Across the row an icon takes its full 24, so the second one starts at 6 + 24 + 2 = 32.
    EXPECT_EQ(row.iconRects[1], QRectF(6 + 24 + 2, 4, 24, 24));

    OverlayState column = withApps(2);
    column.iconsAreHorizontal = false;
    column.iconSpacing = 5;
    const auto laid = view.layout(column, {});
    // 36 wide and 57 high: down the column each icon counts as 20, not as the 24 it draws.
    EXPECT_EQ(laid.size, QSizeF(24 + 12, 2 * 20 + 5 + 12));
    // The second slot starts at 31 and its icon at 29, while the first icon ends at 4 + 24 = 28.
    EXPECT_EQ(laid.iconRects[1].top(), 6 + 20 + 5 - 2);
}

namespace {
// An installed application whose icon is a file filled with colour.
WatchedApp install(const TempEnv& env, const QString& id, QColor colour) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    // An absolute path in the entry names the image itself, so no icon theme has a part in finding
    // it.
    const QString icon = env.root() + "/" + id + ".png";
    EXPECT_TRUE(image.save(icon));
    const QString folder = env.dataDirs() + "/applications";
    QDir().mkpath(folder);
    // The entry's file name and the returned app's id have to agree, since the id is what ties the
    // app to its entry. The file is closed, and so written out, when the function returns.
    QFile entry(folder + "/" + id + ".desktop");
    EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(("[Desktop Entry]\nType=Application\nName=" + id + "\nIcon=" + icon + "\n").toUtf8());
    return WatchedApp{{}, {}, id, id};
}

// Draws the apps and reads the pixel in the middle of one icon. Layout coordinates count from the
// content's corner but image pixels from the picture's, so the picture's top left is subtracted.
QRgb iconCentre(HoverView& view, const QList<WatchedApp>& apps, int index) {
    OverlayState state;
    state.activeApps = apps;
    const auto laid = view.layout(state, {});
    const QImage image = view.render(laid, 1, 0);
    return image.pixel(laid.iconRects[index].center().toPoint() - HoverView::pictureRect(laid, 1).topLeft());
}
} // namespace

TEST(HoverView, IconsAreKeptUntilTheApplicationFoldersChange) {
    TempEnv env;
    const WatchedApp mail = install(env, "Mail", Qt::red);
    // Chat is not drawn before its image is removed, so the checks below look at index 1, where
    // Mail stands.
    const WatchedApp chat = install(env, "Chat", Qt::blue);
    HoverView view;
    ASSERT_EQ(iconCentre(view, {mail}, 0), QColor(Qt::red).rgb());

    // Icon files are not watched: had the icons been looked up again, they would be gone.
    QFile::remove(env.root() + "/Mail.png");
    // From here a new lookup of either icon would find no image, so a red pixel can come from
    // nothing but the icon kept by the first drawing.
    QFile::remove(env.root() + "/Chat.png");
    EXPECT_EQ(iconCentre(view, {chat, mail}, 1), QColor(Qt::red).rgb()) << "another set of apps shown";

    // The spy has to exist before the entry is rewritten, or a change reported early would go
    // uncounted.
    QSignalSpy changed(&InstalledApplications::shared(), &InstalledApplications::changed);
    const WatchedApp green = install(env, "Mail", Qt::green);
    // The change is noticed through the event loop, so the view may go on showing the old icon
    // until the signal has come.
    ASSERT_TRUE(waitUntil([&] { return changed.count() > 0; }));
    EXPECT_EQ(iconCentre(view, {chat, green}, 1), QColor(Qt::green).rgb()) << "an edited entry is read again";
}

// Icons arriving one at a time are painted onto the ones already drawn; the picture must be the one a
// fresh view draws, whichever way the row grows and wherever it lands on the pixel grid.
TEST(HoverView, IconsAddedOneByOneDrawAsAFreshView) {
    // The icons are partly transparent, with alpha from 128 to 248, so one painted a second time
    // over itself would come out denser and differ from the fresh picture.
    TempEnv env;
    QList<WatchedApp> apps;
    for (int i = 0; i < 5; ++i)
        apps.append(install(env, QString("App%1").arg(i), QColor::fromHsv(i * 70, 200, 230, 128 + i * 30)));
    // Spacing 2.25 puts the second icon at 6 + 24 + 2.25 = 32.25, between pixels, and a ratio of
    // 1.5 does the same to other positions. An icon drawn there has blended edges, which must
    // match too.
    const struct {
        bool horizontal, reversed;
        double spacing;
        qreal dpr;
    } cases[] = {{true, false, 2, 1},   {false, false, 2, 1},     {true, false, 2.25, 1},
                 {true, false, 2, 1.5}, {false, false, 3.5, 1.5}, {true, true, 2, 1}};
    for (const auto& c : cases) {
        // One view lives through all five counts of a case, so each picture can build on the one
        // before; the fresh view is made anew for each count and has nothing to build on.
        HoverView kept;
        for (qsizetype count = 1; count <= apps.size(); ++count) {
            OverlayState state;
            state.iconsAreHorizontal = c.horizontal;
            state.iconsAreReversed = c.reversed;
            state.iconSpacing = c.spacing;
            // The clock is the same at every step, so the growing list of icons is the one thing
            // that changes.
            state.clockFormat = ClockFormat::timeShort;
            state.clockString = "9:41";
            state.activeApps = apps.first(count);
            HoverView fresh;
            EXPECT_EQ(kept.render(kept.layout(state, {}), c.dpr, 0),
                      fresh.render(fresh.layout(state, {}), c.dpr, 0))
                << count << " icons, horizontal " << c.horizontal << ", reversed " << c.reversed
                << ", spacing " << c.spacing << ", dpr " << c.dpr;
        }
    }
}

// Pictures are drawn into kept pixels: a picture still held (as the window holds the one it shows) must
// never change, and a row that shrinks must leave nothing of the longer one behind.
TEST(HoverView, PicturesDrawnInKeptPixelsStayAsDrawn) {
    // A QImage shares its pixels with its copies until one of them is written to. Drawing into
    // pixels that a held picture still uses would change that picture as well, which is what the
    // comparison with the previous one detects.
    TempEnv env;
    QList<WatchedApp> apps;
    for (int i = 0; i < 4; ++i)
        apps.append(install(env, QString("App%1").arg(i), QColor::fromHsv(i * 80, 200, 230)));
    HoverView kept;
    QList<QImage> held;
    QList<QImage> expected;
    // The row grows to 4, shrinks to 2, grows again and ends at 1, so a smaller picture follows a
    // larger one twice.
    for (const qsizetype count : {1, 2, 3, 4, 2, 4, 1}) {
        OverlayState state;
        state.clockFormat = ClockFormat::timeShort;
        state.clockString = "9:41";
        state.activeApps = apps.first(count);
        HoverView fresh;
        expected.append(fresh.render(fresh.layout(state, {}), 1, 0));
        // Only the last two are kept alive, as the window and the frame in flight do.
        held.append(kept.render(kept.layout(state, {}), 1, 0));
        // With the third picture the first is let go, with the fourth the second, and so on. From
        // then on the pixels of a released picture are free to be drawn into, while the last two
        // must stay untouched.
        if (held.size() > 2) held[held.size() - 3] = QImage();
        EXPECT_EQ(held.last(), expected.last()) << count << " icons";
        // Compared after the newer picture has been drawn, since that drawing is what could have
        // spoiled the older one.
        if (held.size() > 1)
            EXPECT_EQ(held[held.size() - 2], expected[expected.size() - 2]) << "held picture";
    }
}

// The icons' pixels are copied over whatever the kept canvas held and only the rest is cleared: every
// picture, whichever layout came before it, must be the one a fresh view draws.
TEST(HoverView, IconsCopiedOverKeptPixelsLeaveNothingOfThePictureBefore) {
    TempEnv env;
    QList<WatchedApp> apps;
    for (int i = 0; i < 6; ++i)
        apps.append(install(env, QString("App%1").arg(i), QColor::fromHsv(i * 60, 200, 230)));
    // With little space between them the icons reach into the clock's line and are blended as before.
    const struct {
        // Each case follows the one above it on the same canvas, so their order matters: rows turn
        // into columns, six icons into one, and size 64 into 20. Two layouts stand twice in a row,
        // which covers drawing the same picture again over kept pixels.
        qsizetype count;
        bool horizontal, reversed, clock, clockFirst;
        double iconSize, spacing;
    } cases[] = {{6, true, false, true, true, 20, 2},    {6, false, false, true, true, 20, 12},
                 {3, true, true, true, false, 20, 12},   {6, false, true, false, true, 20, 2},
                 {2, true, false, true, true, 64, 12},   {6, true, false, false, true, 64, 2},
                 {1, false, false, true, false, 20, 2},  {6, true, false, true, true, 20, 12},
                 {1, false, false, true, true, 20, 12},  {1, false, false, true, true, 20, 12},
                 {6, false, false, true, false, 20, 12}, {6, false, false, true, false, 20, 12}};
    // Outside the loop, unlike the fresh view, so that what one case leaves behind is there for
    // the next.
    HoverView kept;
    // As the window does, the picture shown is held while the next one is drawn.
    QImage shown;
    for (const auto& c : cases) {
        OverlayState state;
        state.iconsAreHorizontal = c.horizontal;
        state.iconsAreReversed = c.reversed;
        state.iconSize = c.iconSize;
        state.iconSpacing = c.spacing;
        state.clockFormat = c.clock ? ClockFormat::timeShort : ClockFormat::off;
        state.clockFirstInStack = c.clockFirst;
        state.clockString = "9:41";
        state.activeApps = apps.first(c.count);
        HoverView fresh;
        // The old picture is released when the new one is assigned, after render() has returned.
        // While drawing, the view therefore still finds the previous picture in use.
        shown = kept.render(kept.layout(state, {}), 1, 0);
        EXPECT_EQ(shown, fresh.render(fresh.layout(state, {}), 1, 0))
            << c.count << " icons, horizontal " << c.horizontal << ", reversed " << c.reversed << ", clock "
            << c.clock << ", first " << c.clockFirst << ", size " << c.iconSize << ", spacing " << c.spacing;
    }
}

TEST(HoverView, ClockTakesItsSlotBeforeOrAfterTheIcons) {
    HoverView view;
    OverlayState state = withApps(1);
    state.clockFormat = ClockFormat::timeShort;
    state.clockString = "12:34";
    state.clockSize = 16;
    // The order is left at its default here, which puts the clock first.
    const auto first = view.layout(state, {});
    ASSERT_TRUE(first.clockRect);
    EXPECT_LT(first.clockRect->top(), first.iconRects[0].top());
    EXPECT_EQ(first.clockRect->height(), 16);
    // Half of those 24 points, 12, hang over the left side, so the clock's rectangle starts at -6,
    // outside the content.
    EXPECT_EQ(first.clockRect->left(), 6 - 12) << "the clock claims 24 points less than it draws";

    state.clockFirstInStack = false;
    const auto last = view.layout(state, {});
    EXPECT_GT(last.clockRect->top(), last.iconRects[0].top());

    state.clockFormat = ClockFormat::off;
    // The text is still set; the format alone decides whether there is a clock.
    EXPECT_FALSE(view.layout(state, {}).clockRect);
}

TEST(HoverView, RenderedImageMatchesTheLayoutAndShowsTheClock) {
    HoverView view;
    OverlayState state;
    state.clockFormat = ClockFormat::timeShort;
    state.clockString = "88:88";
    state.clockSize = 30;
    state.clockColor = Qt::red;
    const auto laid = view.layout(state, {});
    const QImage image = view.render(laid, 2, 0);
    // At ratio 2 each point is two pixels, and a fraction is rounded up so that the last partly
    // covered pixel is not lost. Without timer arcs the picture is as large as the content.
    EXPECT_EQ(image.size(),
              QSize(int(std::ceil(laid.size.width() * 2)), int(std::ceil(laid.size.height() * 2))));
    // Counts clearly red pixels, one for each comparison that holds. Blended edge pixels may fall
    // outside the thresholds, so the test asks for a minimum and not an exact number.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 60;
    EXPECT_GT(red, 50) << "the clock's fill shows";
}

TEST(HoverView, AbsurdSizesFromAHandEditedFileStayBounded) {
    HoverView view;
    OverlayState state = withApps(1);
    state.iconSize = 1e300;
    // NaN compares false with every number, so a plain upper or lower limit may let it through.
    state.clockSize = std::numeric_limits<double>::quiet_NaN();
    state.clockFormat = ClockFormat::timeShort;
    state.clockString = "1";
    const auto laid = view.layout(state, {});
    // This also fails when the size is NaN, since that comparison is false as well.
    EXPECT_LE(laid.size.width(), 4096);
    EXPECT_LE(laid.size.height(), 4096);
    // QImage is null when its size is empty or its pixels cannot be allocated, so a size that got
    // out of hand would show here.
    EXPECT_FALSE(view.render(laid, 1, 0).isNull());
}

namespace {
TimerEntry namedTimer(const char* id, double total, double remaining,
                      TimerState state = TimerState::running) {
    return {id, 0, std::nullopt, total, remaining, state, false};
}

// Running timers with half their time left, 300 of 600 seconds, and ids "0", "1" and so on.
TimerEntries timers(int count) {
    TimerEntries list;
    for (int i = 0; i < count; ++i)
        list.append(namedTimer(qPrintable(QString::number(i)), 600, 300));
    return list;
}

// The centre matters to the radial style; the other two get it as well so that tests can loop over
// all three with one state.
OverlayState showing(TimerVisualizationType visualization) {
    OverlayState state;
    state.timerEnabled = true;
    state.timerVisualization = visualization;
    state.radialTimerCenterInContent = QPointF(40, 50);
    return state;
}
} // namespace

TEST(HoverViewTimers, EachVisualizationPlacesThreeTimersAndTheLabelOfTheRest) {
    HoverView view;
    const auto text = view.layout(showing(TimerVisualizationType::text), timers(4));
    // Three timers are placed at most; the label counts the others, here 4 - 3 = 1.
    ASSERT_EQ(text.timerRows.size(), 3);
    ASSERT_TRUE(text.moreTimersLabel);
    EXPECT_EQ(text.moreTimersLabel->view.text(), "+1 more");
    // QRectF's bottom is exactly top plus height, so the 2 is the whole gap between the rows.
    EXPECT_EQ(text.timerRows[1].rect.top(), text.timerRows[0].rect.bottom() + 2);
    EXPECT_EQ(text.moreTimersLabel->rect.top(), text.timerRows[2].rect.bottom() + 2);
    EXPECT_EQ(text.size.height(), text.moreTimersLabel->rect.bottom() + 6 + 6) << "section and outer padding";
    EXPECT_FALSE(text.linearTimers || text.radialTimerOverlay);

    const auto linear = view.layout(showing(TimerVisualizationType::linear), timers(5));
    ASSERT_TRUE(linear.linearTimers);
    // Three bars of 8 with two gaps of 3 make 30, placed inside the outer padding of 6.
    EXPECT_EQ(linear.linearTimers->rect, QRectF(6, 6, 200, 3 * 8 + 2 * 3));
    EXPECT_EQ(linear.linearTimers->view.timers.size(), 3);
    EXPECT_EQ(linear.moreTimersLabel->view.text(), "+2 more");
    EXPECT_EQ(linear.moreTimersLabel->rect.top(), linear.linearTimers->rect.bottom() + 2);
    EXPECT_TRUE(linear.timerRows.isEmpty());

    const auto radial = view.layout(showing(TimerVisualizationType::radial), timers(4));
    ASSERT_TRUE(radial.radialTimerOverlay);
    EXPECT_EQ(radial.radialTimerOverlay->rect.center(), QPointF(40, 50));
    // 62 on each side of the centre at 40: the arcs run from -22 to 102 across and so begin left
    // of the content.
    EXPECT_EQ(radial.radialTimerOverlay->rect.width(), 124);
    EXPECT_TRUE(radial.timerRows.isEmpty());
    ASSERT_TRUE(radial.moreTimersLabel) << "the label stands in the stack by itself";
    EXPECT_EQ(radial.moreTimersLabel->rect.topLeft(), QPointF(6, 6));
    EXPECT_EQ(radial.size, radial.moreTimersLabel->rect.size() + QSizeF(12, 12)) << "the arcs take no room";
    // Since the arcs add nothing to the size, drawnRect is what tells how far the drawing reaches.
    EXPECT_TRUE(radial.drawnRect.contains(radial.radialTimerOverlay->rect));
}

TEST(HoverViewTimers, NothingOfTheTimersWithoutTimersOrWhenTurnedOff) {
    HoverView view;
    // The 12 by 12 of bare padding, which every combination below has to come back to.
    const QSizeF empty = view.layout(OverlayState(), {}).size;
    for (auto visualization :
         {TimerVisualizationType::text, TimerVisualizationType::linear, TimerVisualizationType::radial}) {
        OverlayState off = showing(visualization);
        off.timerEnabled = false;
        // Two ways to have nothing to show: five timers with the feature off, and the feature on
        // with no timers.
        for (const auto& [state, list] :
             {std::pair{off, timers(5)}, std::pair{showing(visualization), timers(0)}}) {
            const auto laid = view.layout(state, list);
            EXPECT_TRUE(laid.timerRows.isEmpty());
            EXPECT_FALSE(laid.linearTimers || laid.moreTimersLabel || laid.radialTimerOverlay);
            EXPECT_EQ(laid.size, empty);
            EXPECT_EQ(laid.drawnRect, QRectF(QPointF(), empty));
            EXPECT_FALSE(laid.frameInterval);
        }
    }
    OverlayState off = showing(TimerVisualizationType::text);
    off.timerEnabled = false;
    const auto laid = view.layout(off, timers(5));
    const QImage image = view.render(laid, 1, 0);
    EXPECT_EQ(image, view.render(view.layout(OverlayState(), {}), 1, 0)) << "draws nothing";
}

TEST(HoverViewTimers, TheOffStyleOutlinesBarsAndTheLabelLikeSolidWithoutGlow) {
    HoverView view;
    // Four timers, so that the "+1 more" label is drawn along with the bars. All the pictures come
    // from one view, so a change of outline must also reach whatever it has kept.
    const auto drawn = [&view](OutlineStyle style, OutlineThickness thickness) {
        OverlayState state = showing(TimerVisualizationType::linear);
        state.outlineStyle = style;
        state.outlineThickness = thickness;
        return view.render(view.layout(state, timers(4)), 1, 0);
    };
    const QImage off = drawn(OutlineStyle::off, OutlineThickness::large);
    EXPECT_EQ(off, drawn(OutlineStyle::solid, OutlineThickness::large));
    // Shows that the large outline is visible in this picture; otherwise the match with the solid
    // style would prove nothing.
    EXPECT_NE(off, drawn(OutlineStyle::off, OutlineThickness::off)) << "the bars keep their outline";
    EXPECT_NE(off, drawn(OutlineStyle::glow, OutlineThickness::large));
}

TEST(HoverViewTimers, SectionKeepsItsGapBelowTheClockWhereverTheClockStands) {
    HoverView view;
    OverlayState state = showing(TimerVisualizationType::text);
    EXPECT_EQ(view.layout(state, timers(1)).timerRows[0].rect.top(), 6) << "no clock, no gap";
    state.clockFormat = ClockFormat::timeShort;
    state.clockString = "9:41";
    state.clockFirstInStack = false;
    const auto last = view.layout(state, timers(1));
    // The 10 stays above the section although the clock is now below it: having a clock is what
    // counts, not its place.
    EXPECT_EQ(last.timerRows[0].rect.top(), 6 + 10);
    // The section's own padding of 6 fits between the last row and the clock. The 0.01 lets the
    // two be equal despite rounding.
    EXPECT_LT(last.timerRows[0].rect.bottom() + 6, last.clockRect->top() + 0.01);
}

TEST(HoverViewTimers, RowsTakeTheirUrgencyColours) {
    HoverView view;
    OverlayState state = showing(TimerVisualizationType::text);
    state.timerColorWarning = QColor(250, 200, 0);
    state.timerTextColorWarning = QColor(10, 10, 10);
    state.timerColorComplete = QColor(0, 0, 250);
    // 20 of 100 seconds left takes the warning colours, and the fired timer the complete one.
    const TimerEntries list{namedTimer("w", 100, 20), namedTimer("d", 300, 0, TimerState::fired)};
    const auto laid = view.layout(state, list);
    EXPECT_EQ(HoverView::timerTextColor(state, list[0]), QColor(10, 10, 10));
    // A fired timer shows its whole length, 300 seconds as 5:00, and not the 0 seconds it has
    // left.
    EXPECT_EQ(laid.timerRows[1].view.text(), "5:00 Done");
    EXPECT_FALSE(laid.frameInterval) << "nothing pulses";
    const QImage image = view.render(laid, 1, 0);
    // Reads the fill 4 pixels in from the right end at half height, where a rounded end reaches
    // furthest out. At ratio 1 and without arcs, layout coordinates are image pixels.
    const auto capsuleEnd = [&](const QRectF& rect) {
        return image.pixelColor(int(rect.right()) - 4, int(rect.center().y()));
    };
    EXPECT_EQ(capsuleEnd(laid.timerRows[0].rect), state.timerColorWarning);
    EXPECT_EQ(capsuleEnd(laid.timerRows[1].rect), state.timerColorComplete);
}

TEST(HoverViewTimers, PulsingContentAsksForFramesOnlyWhileItPulses) {
    HoverView view;
    const TimerEntries critical{namedTimer("c", 100, 5)};
    const auto text = view.layout(showing(TimerVisualizationType::text), critical);
    ASSERT_TRUE(text.frameInterval);
    // An interval of 66 ms would already give 15.2 frames a second.
    EXPECT_EQ(*text.frameInterval, 67) << "no more than 15 frames a second";
    // The last argument is the time within the pulse, in seconds: the same layout drawn half a
    // second later looks different.
    EXPECT_NE(view.render(text, 1, 0), view.render(text, 1, 0.5));
    const auto radial = view.layout(showing(TimerVisualizationType::radial), critical);
    EXPECT_EQ(*radial.frameInterval, 34) << "no more than 30 frames a second";
    // Bars do not pulse, so even a critical timer asks for no frames in this style.
    EXPECT_FALSE(view.layout(showing(TimerVisualizationType::linear), critical).frameInterval);
    // As little time left as the critical one, but a paused timer holds still.
    const TimerEntries paused{namedTimer("p", 100, 5, TimerState::paused)};
    EXPECT_FALSE(view.layout(showing(TimerVisualizationType::text), paused).frameInterval);
    EXPECT_FALSE(view.layout(showing(TimerVisualizationType::radial), paused).frameInterval);
}

TEST(HoverViewTimers, PictureReachesOutToArcsBeyondTheContent) {
    HoverView view;
    OverlayState state = showing(TimerVisualizationType::radial);
    // Centred on the content's corner, the ring reaches out to the left and above, so the picture
    // has to begin at negative coordinates.
    state.radialTimerCenterInContent = QPointF(0, 0);
    state.timerColorRunning = QColor(0, 220, 0);
    const auto laid = view.layout(state, timers(1));
    const QRect picture = HoverView::pictureRect(laid, 1);
    EXPECT_EQ(picture.topLeft(), QPoint(-34, -34));
    const QImage image = view.render(laid, 1, 0);
    EXPECT_EQ(image.size(), picture.size());
    // The ring's right-hand point, 26 right of the centre at the content's corner.
    const QColor arc = image.pixelColor(-picture.left() + 26, -picture.top());
    // The content's corner lies at pixel (34, 34), so the point read is (60, 34). Full green at
    // full alpha means it lies inside the stroke and not on its soft edge.
    EXPECT_EQ(arc.green(), 220);
    EXPECT_EQ(arc.alpha(), 255);

    // A critical ring so far off that none of it could be shown neither grows the picture nor asks
    // for frames.
    const TimerEntries critical{namedTimer("c", 100, 5)};
    // The last two centres are far beyond the range of int, where converting a coordinate would be
    // undefined, so such a ring has to be ruled out while the numbers are still floating point.
    for (const QPointF far : {QPointF(3000, 0), QPointF(1e12, 1e12), QPointF(-1e300, 1e300)}) {
        state.radialTimerCenterInContent = far;
        const auto off = view.layout(state, critical);
        EXPECT_FALSE(off.radialTimerOverlay) << far.x();
        // The timer is critical, but without its ring nothing is left to pulse.
        EXPECT_FALSE(off.frameInterval) << far.x();
        EXPECT_EQ(view.render(off, 1, 0).size(), QSize(12, 12)) << far.x();
    }
}

// A view that drew one picture must draw the next as a fresh view would, whatever changed in between.
TEST(HoverViewTimers, KeptPicturesFollowEveryChange) {
    // The state each change starts from. The centre moves to (40.25, 50.25) and the spacing to
    // 2.25, so a quarter point more shifts the drawing within a pixel without crossing into the
    // next.
    const auto base = [](TimerVisualizationType visualization) {
        OverlayState state = showing(visualization);
        state.clockFormat = ClockFormat::timeShort;
        state.clockString = "9:41";
        state.outlineStyle = OutlineStyle::solid;
        state.outlineThickness = OutlineThickness::medium;
        // Off the pixel grid, so a small move keeps each picture's pixel size.
        state.radialTimerCenterInContent += {0.25, 0.25};
        state.iconSpacing = 2.25;
        return state;
    };
    using enum TimerVisualizationType;
    const QList<TimerVisualizationType> all{text, linear, radial};
    // Each entry edits the state, the timers or the pixel ratio in place. shownBy names the styles
    // in which the edit must be visible; in the others the kept view still has to match the fresh
    // one.
    const struct {
        const char* change;
        std::function<void(OverlayState&, TimerEntries&, qreal&)> apply;
        QList<TimerVisualizationType> shownBy;
    } changes[] = {
        {"time left", [](OverlayState&, TimerEntries& list, qreal&) { list[0].remainingSeconds = 120; }, all},
        {"colour", [](OverlayState& s, TimerEntries&, qreal&) { s.timerColorRunning = QColor(10, 20, 250); },
         all},
        {"fourth timer",
         [](OverlayState&, TimerEntries& list, qreal&) { list.append(namedTimer("x", 60, 30)); }, all},
        {"dpr", [](OverlayState&, TimerEntries&, qreal& dpr) { dpr = 2; }, all},
        {"outline",
         [](OverlayState& s, TimerEntries&, qreal&) { s.outlineThickness = OutlineThickness::large; },
         {linear}},
        {"glow colour", [](OverlayState& s, TimerEntries&, qreal&) { s.clockGlowColor = QColor(0, 255, 0); },
         all},
        {"clock", [](OverlayState& s, TimerEntries&, qreal&) { s.clockString = "9:42"; }, all},
        {"centre",
         [](OverlayState& s, TimerEntries&, qreal&) {
             // From (40.25, 50.25) to (40.75, 53.25): the ring itself stays the same and moves by
             // more than a pixel.
             s.radialTimerCenterInContent += {0.5, 3};
         },
         {radial}},
        {"centre within a pixel",
         [](OverlayState& s, TimerEntries&, qreal&) {
             // From 40.25 to 40.5: the picture's pixel size does not change, so a kept picture
             // recognised by its size alone would wrongly be used again.
             s.radialTimerCenterInContent += {0.25, 0};
         },
         {radial}},
        {"section within a pixel",
         [](OverlayState& s, TimerEntries&, qreal&) { s.iconSpacing += 0.25; },
         {text, linear}},
    };
    for (auto visualization : all) {
        for (const auto& c : changes) {
            OverlayState state = base(visualization);
            TimerEntries list = timers(3);
            qreal dpr = 1;
            HoverView kept;
            // This drawing fills whatever the view keeps; without it the second one would have
            // nothing outdated to fall back on.
            const QImage before = kept.render(kept.layout(state, list), dpr, 0);
            c.apply(state, list, dpr);
            HoverView fresh;
            const QImage expected = fresh.render(fresh.layout(state, list), dpr, 0);
            const QImage after = kept.render(kept.layout(state, list), dpr, 0);
            EXPECT_EQ(after, expected) << rawValue(visualization).toStdString() << ", " << c.change;
            // Guards the test itself: if the edit changed nothing visible, a view that ignored it
            // would pass the comparison above.
            if (c.shownBy.contains(visualization))
                EXPECT_NE(before, expected)
                    << rawValue(visualization).toStdString() << ", " << c.change << " changes the picture";
        }
    }
}

TEST(HoverViewTimers, PulseFramesOfKeptRingsMatchFreshOnes) {
    // One ring that pulses, with 5 of 100 seconds left, beside one with 60 left, so both kinds are
    // drawn in the same frame.
    const TimerEntries critical{namedTimer("c", 100, 5), namedTimer("r", 100, 60)};
    const OverlayState state = showing(TimerVisualizationType::radial);
    HoverView kept;
    // Laid out once and drawn at three moments, as between two changes of the state: the time is
    // given to render() and not to layout().
    const auto laid = kept.layout(state, critical);
    for (double seconds : {0.0, 0.4, 1.1}) {
        HoverView fresh;
        EXPECT_EQ(kept.render(laid, 1, seconds), fresh.render(fresh.layout(state, critical), 1, seconds))
            << seconds;
    }
}

// A clock that shows seconds over bars that count down: each tick redraws only what it must, and the
// picture must be the one a view drawing for the first time makes.
TEST(HoverViewTimers, TicksOfClockAndBarsMatchAFreshPicture) {
    OverlayState state = showing(TimerVisualizationType::linear);
    state.clockFormat = ClockFormat::timeMedium;
    state.outlineStyle = OutlineStyle::solid;
    state.outlineThickness = OutlineThickness::medium;
    // Most steps change both the clock and the bars, but some leave the clock and move the bars
    // alone, as from 297 to 150. The text also gets shorter at 9:59:59 and longer again, and the
    // first bar runs from empty at 0 to full at 600, so both growing and shrinking parts have to
    // be cleaned up.
    const struct {
        const char* clock;
        double remaining; // of the first timer; the others follow it
    } ticks[] = {{"10:42:17", 300}, {"10:42:18", 299}, {"10:42:19", 298.5}, {"10:42:20", 297},
                 {"10:42:20", 150}, {"10:43:00", 149}, {"10:42:17", 300},   {"9:59:59", 5},
                 {"9:59:59", 0},    {"10:00:00", 600}};
    HoverView kept;
    for (const auto& tick : ticks) {
        state.clockString = tick.clock;
        TimerEntries list = timers(3);
        // The timers lie 40 seconds apart: 300, 260 and 220 at first. At 5 the other two get -35
        // and -75, so bars with less than nothing left are drawn as well.
        for (qsizetype i = 0; i < list.size(); ++i)
            list[i].remainingSeconds = tick.remaining - 40 * double(i);
        HoverView fresh;
        EXPECT_EQ(kept.render(kept.layout(state, list), 1, 0), fresh.render(fresh.layout(state, list), 1, 0))
            << tick.clock << ", " << tick.remaining << " s left";
    }
}
