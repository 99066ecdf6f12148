/*
 * Checks how StrokedTextFieldView measures and draws outlined text, by configuring a view,
 * rendering it into a transparent image and reading the pixels back. configure stores the values
 * and tells whether the size must be measured again, intrinsicContentSize gives the box, and draw
 * centres the text in the bounds it is handed. The helpers turn a picture into the columns that
 * hold ink, so that placing and clipping can be tested without knowing the shapes of the font. The
 * last test compares a view used many times with a new one for each picture.
 */
#include "overlay/StrokedTextFieldView.h"

#include "settings/ClockFontOption.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Pure blue and pure red share no channel, so a pixel tells directly whether fill or stroke was
// painted there.
const QColor fill(0, 0, 255);
const QColor stroke(255, 0, 0);

// Without a chosen font name this gives the default clock font, the one a new view starts with at
// size 20.
QFont clockFont(int size) {
    return resolvedNSFont(std::nullopt, size);
}

// A new QImage holds undefined pixels, so it has to be cleared before partly covered pictures can
// be compared.
QImage transparentImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The image size and the bounds are separate, so a test can leave room round the bounds and see
// ink that lands outside them.
QImage drawn(const StrokedTextFieldView& view, QSize imageSize, const QRectF& bounds) {
    QImage image = transparentImage(imageSize);
    QPainter painter(&image);
    view.draw(painter, bounds);
    return image;
}

QImage drawnAtMeasuredSize(const StrokedTextFieldView& view) {
    const QSize size = view.intrinsicContentSize();
    return drawn(view, size, QRectF(QPointF(), size));
}

// Any alpha above 0 counts, so faint antialiased edges belong to the ink as well.
bool columnHasInk(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) > 0) return true;
    }
    return false;
}

// First and last columns with any ink, or (-1, -1).
std::pair<int, int> inkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (!columnHasInk(image, x)) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

TEST(StrokedTextFieldView, StartsWithClockDefaults) {
    const StrokedTextFieldView view;
    EXPECT_EQ(view.text(), QString());
    EXPECT_EQ(view.font(), clockFont(20));
    EXPECT_EQ(view.fillColor(), QColor(Qt::black));
    EXPECT_EQ(view.strokeColor(), QColor(Qt::white));
    EXPECT_EQ(view.strokeWidth(), 2);
    EXPECT_TRUE(view.dropShadow());
}

TEST(StrokedTextFieldView, MeasuresInkPlusStrokeMargin) {
    const QFont font = clockFont(40);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.ascent() + metrics.descent();
    StrokedTextFieldView view;

    // The margin on each side is the stroke width plus 2: a width of 3 adds 2 * 5 = 10, and the
    // width of 10 below adds 2 * 12 = 24. Empty text keeps that margin and a full line height, so
    // the box never collapses to nothing.
    view.configure("", font, fill, stroke, 3, false);
    EXPECT_EQ(view.intrinsicContentSize(), QSize(10, int(std::ceil(lineHeight + 10))));

    view.configure("12:07", font, fill, stroke, 10, false);
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, "12:07");
    EXPECT_EQ(view.intrinsicContentSize(),
              QSize(int(std::ceil(glyphs.boundingRect().width() + 24)), int(std::ceil(lineHeight + 24))));
    // Ink, not advance: the side bearings of the text are not part of the width.
    EXPECT_LT(view.intrinsicContentSize().width(), std::ceil(metrics.horizontalAdvance("12:07") + 24));
}

// The height comes from the font's ascent and descent, not from the ink. Otherwise the box would
// jump whenever a character with an accent or a descender came or went.
TEST(StrokedTextFieldView, HeightDoesNotDependOnTheText) {
    const QFont font = clockFont(30);
    StrokedTextFieldView view;
    view.configure("1", font, fill, stroke, 5, false);
    const int height = view.intrinsicContentSize().height();
    for (const char* text : {"8888", "-", "gjpq", "ÅÉ"}) {
        view.configure(text, font, fill, stroke, 5, false);
        EXPECT_EQ(view.intrinsicContentSize().height(), height) << text;
    }
}

TEST(StrokedTextFieldView, OnlyTextFontAndStrokeWidthNeedMeasuring) {
    const QFont font = clockFont(20);
    QFont italic = font;
    italic.setItalic(true);
    // remeasure is the expected result of the second configure. Colours and shadow leave the size
    // alone and give false, yet they must still be stored, which is why the getters are checked in
    // all cases.
    const struct {
        const char* name;
        QString text;
        QFont font;
        QColor fill, stroke;
        double strokeWidth;
        bool dropShadow;
        bool remeasure;
    } cases[] = {
        {"same", "10:30", font, fill, stroke, 4, true, false},
        {"text", "10:31", font, fill, stroke, 4, true, true},
        {"font size", "10:30", clockFont(21), fill, stroke, 4, true, true},
        {"font style", "10:30", italic, fill, stroke, 4, true, true},
        {"stroke width", "10:30", font, fill, stroke, 4.5, true, true},
        {"fill colour", "10:30", font, Qt::green, stroke, 4, true, false},
        {"stroke colour", "10:30", font, fill, Qt::green, 4, true, false},
        {"drop shadow", "10:30", font, fill, stroke, 4, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StrokedTextFieldView view;
        view.configure("10:30", font, fill, stroke, 4, true);
        EXPECT_EQ(view.configure(c.text, c.font, c.fill, c.stroke, c.strokeWidth, c.dropShadow), c.remeasure);
        EXPECT_EQ(view.text(), c.text);
        EXPECT_EQ(view.font(), c.font);
        EXPECT_EQ(view.fillColor(), c.fill);
        EXPECT_EQ(view.strokeColor(), c.stroke);
        EXPECT_EQ(view.strokeWidth(), c.strokeWidth);
        EXPECT_EQ(view.dropShadow(), c.dropShadow);
    }
}

TEST(StrokedTextFieldView, FillsGlyphsAndShowsTheOuterHalfOfTheStroke) {
    StrokedTextFieldView view;
    // A 12 px pen at 120 px: 6 px of stroke outside the ink.
    view.configure("I", clockFont(120), fill, stroke, 10, true);
    const QImage image = drawnAtMeasuredSize(view);
    // Halfway down, the row crosses the upright stem of the letter. The first pixel with ink on it
    // is the outer edge of the stroke.
    const int row = image.height() / 2;
    int edge = 0;
    while (edge < image.width() && qAlpha(image.pixel(edge, row)) == 0)
        ++edge;
    // Without any ink the loop runs to the right end, and the offsets below would then read
    // outside the image.
    ASSERT_LT(edge, image.width() / 2);

    // The stroke covers 6 pixels on either side of the glyph's outline. Three pixels in from the
    // edge is its outer half, in the stroke colour. Nine pixels in is 3 past the outline, where
    // the inner half lies under the fill, so the fill must be painted last.
    EXPECT_EQ(image.pixelColor(image.width() / 2, row), fill);
    EXPECT_EQ(image.pixelColor(edge + 3, row), stroke);
    EXPECT_EQ(image.pixelColor(edge + 9, row), fill);
    EXPECT_EQ(image.pixel(edge - 2, row), 0u);
    EXPECT_EQ(image.pixel(0, 0), 0u);
}

// A Qt pen of width 0 still draws a line one pixel wide, so a width of zero must skip the stroke
// altogether. A single red pixel would give it away.
TEST(StrokedTextFieldView, ZeroStrokeWidthDrawsNoStroke) {
    StrokedTextFieldView view;
    view.configure("I", clockFont(120), fill, stroke, 0, true);
    const QImage image = drawnAtMeasuredSize(view);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qRed(image.pixel(x, y)), 0) << x << "," << y;
    }
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), fill);
}

TEST(StrokedTextFieldView, CentresTheInkNotTheAdvance) {
    StrokedTextFieldView view;
    for (const char* text : {"7", "L", "1", "j", "12:45"}) {
        SCOPED_TRACE(text);
        view.configure(text, clockFont(60), fill, stroke, 8, true);
        // Drawn in a wider box, so the margins depend only on where the ink is placed.
        const QSize size = view.intrinsicContentSize() + QSize(40, 0);
        const QImage image = drawn(view, size, QRectF(QPointF(), size));
        const auto [first, last] = inkColumns(image);
        ASSERT_GE(first, 0);
        // The left margin is first columns wide, the right one width - 1 - last. They may differ
        // by one pixel, as ink rarely fills whole columns.
        EXPECT_NEAR(first, image.width() - 1 - last, 1);
    }
}

TEST(StrokedTextFieldView, CentresTheLineBoxVertically) {
    StrokedTextFieldView view;
    view.configure("8", clockFont(60), fill, stroke, 0, true);
    const QSize size = view.intrinsicContentSize();
    // Both bounds have the same middle, 20 + h / 2 and (h + 40) / 2 for a measured height h. Text
    // placed from the top of its bounds would land 20 pixels apart in the two pictures.
    const QImage low = drawn(view, size + QSize(0, 40), QRectF(0, 20, size.width(), size.height()));
    const QImage high = drawn(view, size + QSize(0, 40), QRectF(0, 0, size.width(), size.height() + 40));
    EXPECT_EQ(low, high);
}

TEST(StrokedTextFieldView, ClipsSymmetricallyToSmallBounds) {
    StrokedTextFieldView view;
    view.configure("88:88", clockFont(40), fill, stroke, 10, true);
    // The offset of 10, with 20 added to the image size, leaves a free border of 10 on all sides
    // in which stray ink would show.
    const QRect full(QPoint(10, 10), view.intrinsicContentSize());
    // Same centre, but narrower than the ink and shorter than the digits, so every side is cut.
    const QRect small = full.adjusted(20, 25, -20, -25);
    const QSize imageSize = full.size() + QSize(20, 20);
    const QImage unclipped = drawn(view, imageSize, full);
    const QImage clipped = drawn(view, imageSize, small);

    // Inside the small bounds both pictures agree, so the text was cut and neither moved nor
    // scaled to fit.
    EXPECT_EQ(clipped.copy(small), unclipped.copy(small));
    EXPECT_EQ(inkColumns(clipped), std::make_pair(small.left(), small.right()));
    QImage outside = clipped;
    QPainter eraser(&outside);
    // Clear mode wipes the pixels. In the default mode, painting with a transparent colour would
    // leave them as they are.
    eraser.setCompositionMode(QPainter::CompositionMode_Clear);
    eraser.fillRect(small, Qt::transparent);
    eraser.end();
    EXPECT_EQ(outside, transparentImage(imageSize));
    for (int y : {small.top(), small.bottom()})
        EXPECT_GE(inkColumns(clipped.copy(0, y, imageSize.width(), 1)).first, 0) << "row " << y;
}

} // namespace

// Strokes are kept glyph by glyph between drawings; whatever the ticks before, a drawing must show
// exactly what a view drawing its first picture shows.
TEST(StrokedTextFieldView, KeptStrokesDrawWhatAFreshViewDraws) {
    // The order matters, because each picture meets the strokes that the ones before it left in
    // the kept view. Inserting or moving a tick changes which reuse is tested.
    const struct Tick {
        const char* text;
        int size;
        QColor stroke;
        QPointF offset;
        qreal dpr;
    } ticks[] = {
        {"10:42:17", 20, stroke, {}, 1},
        {"10:42:18", 20, stroke, {}, 1},            // one digit, the ink a little wider or narrower
        {"10:42:20", 20, stroke, {}, 1},            // two digits
        {"10:42:17", 20, stroke, {}, 1},            // back to glyphs at spots drawn before
        {"10:42:17", 20, stroke, {0.3, 0.6}, 1},    // the same glyphs elsewhere within a pixel
        {"9:59:59 PM", 20, stroke, {}, 1},          // another width and more glyphs
        {"9:59:59 PM", 20, Qt::green, {}, 1},       // another stroke colour
        {"9:59:59 PM", 33, Qt::green, {}, 1},       // another font size
        {"9:59:59 PM", 33, Qt::green, {0.5, 0}, 2}, // another scale
    };
    StrokedTextFieldView kept;
    for (const Tick& tick : ticks) {
        const auto picture = [&](StrokedTextFieldView& view) {
            view.configure(tick.text, clockFont(tick.size), fill, tick.stroke, 10, false);
            // Two spare pixels make room for the offsets, which move the text by up to 0.6.
            const QSize size = view.intrinsicContentSize() + QSize(2, 2);
            QImage image = transparentImage(size * tick.dpr);
            image.setDevicePixelRatio(tick.dpr);
            QPainter painter(&image);
            view.draw(painter, QRectF(tick.offset, view.intrinsicContentSize()));
            return image;
        };
        // A new view has nothing kept, so its picture is the reference. The comparison is exact: a
        // stroke reused at the wrong fraction of a pixel already fails.
        StrokedTextFieldView fresh;
        const QImage expected = picture(fresh);
        EXPECT_EQ(picture(kept), expected) << tick.text << " at " << tick.size << " px, dpr " << tick.dpr;
    }
}
