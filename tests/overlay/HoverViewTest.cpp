#include "overlay/HoverView.h"

#include <gtest/gtest.h>

namespace {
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
    const auto laid = view.layout(OverlayState());
    EXPECT_EQ(laid.size, QSizeF(12, 12));
    EXPECT_FALSE(laid.clockRect);
    EXPECT_TRUE(laid.iconRects.isEmpty());
}

TEST(HoverView, IconsDrawLargerThanTheyClaim) {
    HoverView view;
    const auto row = view.layout(withApps(3));
    // Each icon of size 20 draws 24 x 24, takes 24 x 20 in the row, and overlaps 2 above and below.
    EXPECT_EQ(row.size, QSizeF(3 * 24 + 2 * 2 + 12, 20 + 12));
    EXPECT_EQ(row.iconRects[0], QRectF(6, 4, 24, 24));
    EXPECT_EQ(row.iconRects[1], QRectF(6 + 24 + 2, 4, 24, 24));

    OverlayState column = withApps(2);
    column.iconsAreHorizontal = false;
    column.iconSpacing = 5;
    const auto laid = view.layout(column);
    EXPECT_EQ(laid.size, QSizeF(24 + 12, 2 * 20 + 5 + 12));
    EXPECT_EQ(laid.iconRects[1].top(), 6 + 20 + 5 - 2);
}

TEST(HoverView, ClockTakesItsSlotBeforeOrAfterTheIcons) {
    HoverView view;
    OverlayState state = withApps(1);
    state.clockFormat = ClockFormat::timeShort;
    state.clockString = "12:34";
    state.clockSize = 16;
    const auto first = view.layout(state);
    ASSERT_TRUE(first.clockRect);
    EXPECT_LT(first.clockRect->top(), first.iconRects[0].top());
    EXPECT_EQ(first.clockRect->height(), 16);
    EXPECT_EQ(first.clockRect->left(), 6 - 12) << "the clock claims 24 points less than it draws";

    state.clockFirstInStack = false;
    const auto last = view.layout(state);
    EXPECT_GT(last.clockRect->top(), last.iconRects[0].top());

    state.clockFormat = ClockFormat::off;
    EXPECT_FALSE(view.layout(state).clockRect);
}

TEST(HoverView, RenderedImageMatchesTheLayoutAndShowsTheClock) {
    HoverView view;
    OverlayState state;
    state.clockFormat = ClockFormat::timeShort;
    state.clockString = "88:88";
    state.clockSize = 30;
    state.clockColor = Qt::red;
    const auto laid = view.layout(state);
    const QImage image = view.render(laid, 2);
    EXPECT_EQ(image.size(),
              QSize(int(std::ceil(laid.size.width() * 2)), int(std::ceil(laid.size.height() * 2))));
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
    state.clockSize = std::numeric_limits<double>::quiet_NaN();
    state.clockFormat = ClockFormat::timeShort;
    state.clockString = "1";
    const auto laid = view.layout(state);
    EXPECT_LE(laid.size.width(), 4096);
    EXPECT_LE(laid.size.height(), 4096);
    EXPECT_FALSE(view.render(laid, 1).isNull());
}
