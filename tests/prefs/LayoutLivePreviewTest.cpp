/*
 * Checks the small layout preview by its geometry and by the pixels it draws, without showing a
 * window. Each test fills a Fields value, hands it over at construction or through setFields, and
 * then asks for rectangles, the clock's form or a rendered picture. Coordinates belong to a square
 * of 180 by 180 with its centre at 90, 90, and have to be scaled by the device pixel ratio before
 * a pixel is read. The clock's form also depends on a flag in the user defaults, which has to be
 * set before the view is asked.
 */
#include "common/DarkPalette.h"
#include "common/TempEnv.h"
#include "platform/common/UserDefaults.h"
#include "prefs/design/LayoutLivePreviewView.h"
#include "ui/Look.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {
using Fields = LayoutLivePreviewView::Fields;
using Form = LayoutLivePreviewView::ClockForm;
const QString flag = QStringLiteral("analytics/flagOverrides/outline-style-presets");

// Takes a point in the view's coordinates. At a device pixel ratio of 2, the point 178, 90 is read
// at pixel 356, 180.
QColor pixel(LayoutLivePreviewView& view, QPointF at) {
    const QImage image = view.picture().toImage();
    return image.pixelColor((at * image.devicePixelRatio()).toPoint());
}

// A settings folder of its own: a test program beside it writing the shared one could undo the flag.
struct LivePreview : ::testing::Test {
    TempEnv env;
};
} // namespace

// The container stands at 0.4 of the offsets from where the pointer symbol is drawn.
TEST_F(LivePreview, TheContainerStandsAtFourTenthsOfTheOffsetFromThePointer) {
    Fields fields;
    fields.placementOffsetX = 100;
    fields.cursorOffsetX = -6;
    fields.cursorOffsetY = -8;
    LayoutLivePreviewView view(fields);
    EXPECT_EQ(view.size(), QSize(180, 180));
    // The cursor offset moves the symbol from the centre: 90 - 6 = 84 and 90 - 8 = 82.
    EXPECT_EQ(view.pointerPosition(), QPointF(84, 82));
    // Measured from the pointer, not from the centre: 84 + 0.4 * 100 = 124, while y stays at 82.
    EXPECT_EQ(view.containerRect().center(), QPointF(90 + 34, 90 - 8));
    EXPECT_EQ(view.tileRect(0).size(), QSizeF(18, 18));
    EXPECT_EQ(view.tileRect(1).left() - view.tileRect(0).right(), 3) << "tiles in a row, 3 apart";
    EXPECT_FALSE(view.clockRect().has_value());

    fields.orientation = Orientation::vertical;
    fields.showClock = true;
    // Doubles the tiles from 18 to 36, but the gap between them is expected to stay at 3.
    fields.iconScale = 2;
    // Without an outline the clock has its plain form, so its width can be compared with that of
    // the bare text.
    fields.outlineStyle = OutlineStyle::off;
    view.setFields(fields);
    EXPECT_EQ(view.tileRect(0).size(), QSizeF(36, 36));
    EXPECT_EQ(view.tileRect(1).top() - view.tileRect(0).bottom(), 3) << "a column";
    ASSERT_TRUE(view.clockRect().has_value());
    EXPECT_LT(view.clockRect()->bottom(), view.tileRect(0).top()) << "the clock stays above the tiles";
    const QFontMetricsF metrics(resolvedFont(std::nullopt, 11));
    EXPECT_NEAR(view.clockRect()->width(), metrics.horizontalAdvance("12:00"), 1)
        << "an empty clock reads 12:00";
}

TEST_F(LivePreview, TheClockFormFollowsTheOutlineStyleAndTheFlag) {
    // Among these cases the flag matters for the solid style alone: on gives stroked, while off
    // and never set both give layered.
    const struct {
        OutlineStyle style;
        std::optional<bool> flagOn;
        Form form;
    } cases[] = {
        {OutlineStyle::off, true, Form::plain},      {OutlineStyle::solid, true, Form::stroked},
        {OutlineStyle::solid, false, Form::layered}, {OutlineStyle::solid, std::nullopt, Form::layered},
        {OutlineStyle::glow, true, Form::layered},   {OutlineStyle::glow, false, Form::layered}};
    for (const auto& c : cases) {
        // An unset flag needs an explicit removal, since the case before it has left a value
        // behind.
        if (c.flagOn)
            UserDefaults::setValue(flag, *c.flagOn);
        else
            UserDefaults::remove(flag);
        Fields fields;
        fields.showClock = true;
        fields.outlineStyle = c.style;
        // The view is built after the flag is written, so it cannot hold a form worked out for the
        // previous case.
        EXPECT_EQ(LayoutLivePreviewView(fields).clockForm(), c.form)
            << int(c.style) << c.flagOn.value_or(false);
    }
}

// Background and pointer stay opaque; the tiles fade with the opacity, and what leaves the square is cut.
TEST_F(LivePreview, OpacityFadesOnlyTheItemsAndTheSquareClipsThem) {
    Fields fields;
    fields.background = PreviewBackground::Fill::greenSolid;
    fields.placementOffsetX = 100;
    LayoutLivePreviewView view(fields);
    // Taken once and used again after the opacity changes, which does not move the tiles.
    const QPointF tile = view.tileRect(1).center();
    // The fill's own colour. One pixel can tell tile from background only as long as this differs
    // from Look::green.
    const QColor green(20, 184, 166);
    EXPECT_EQ(pixel(view, tile), Look::green(view.palette())) << "the middle tile is green";
    fields.opacity = 0;
    view.setFields(fields);
    EXPECT_EQ(pixel(view, tile), green) << "at opacity 0 the background shows";
    EXPECT_EQ(pixel(view, {1, 1}).alpha(), 0) << "the rounded corner is cut";

    // Full opacity again, so that a missing tile can be put down to clipping and not to fading.
    fields.opacity = 1;
    // 0.4 * 1000 puts the container 400 to the right, well beyond the 180 wide square.
    fields.placementOffsetX = 1000;
    view.setFields(fields);
    EXPECT_EQ(pixel(view, {178, 90}), green) << "a container far off the square is cut off";
}

// As on the desktop, the pointer is black and a clock with no colour given is black, not the theme's text
// colour (white in a dark theme: faint on the light backgrounds, swallowed by the clock's white outline).
TEST_F(LivePreview, PointerAndAClockWithNoColourAreBlackInADarkThemeToo) {
    // Must exist before the view is built, so that the view starts out under the dark palette.
    const ScopedDarkPalette dark;
    Fields fields;
    fields.showClock = true;
    // Large digits have strokes that fill whole pixels. Thin ones could be smoothed to a gray
    // above the limit of 40.
    fields.clockScale = 3;
    fields.outlineStyle = OutlineStyle::off;
    // Moves the container 60 down (0.4 * 150), to keep the pointer's black out of the clock's
    // area.
    fields.placementOffsetY = 150;
    LayoutLivePreviewView view(fields);
    const QImage image = view.picture().toImage();
    // Gives the lowest gray level in an area. The area is scaled to pixels and cut to the image,
    // as QImage::pixel must not be asked for a point outside it. If nothing is left, the result is
    // 255, which fails the checks below instead of passing them.
    const auto darkest = [&image](const QRectF& area) {
        const QRect pixels =
            QRectF(area.topLeft() * image.devicePixelRatio(), area.size() * image.devicePixelRatio())
                .toRect()
                .intersected(image.rect());
        int gray = 255;
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                gray = std::min(gray, qGray(image.pixel(x, y)));
        return gray;
    };
    EXPECT_LT(darkest(*view.clockRect()), 40) << "the clock";
    // The pointer position is the middle of the symbol, so the searched square reaches half a side
    // out in each direction.
    const double side = fields.cursorSize;
    EXPECT_LT(darkest(QRectF(view.pointerPosition() - QPointF(side, side) / 2, QSizeF(side, side))), 40)
        << "the pointer";
}
