#include "overlay/ZoomBlur.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomBlur, WorksOnACopyOfAFewHundredThousandPixels) {
    const struct {
        QSize screen;
        int factor;
    } cases[] = {{{500, 500}, 1},   {{600, 600}, 2},   {{1440, 900}, 3},
                 {{2560, 1440}, 4}, {{3840, 2160}, 6}, {{1, 1}, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomBlur::factorFor(c.screen), c.factor) << c.screen.width();
        ZoomBlur blur;
        QImage picture(c.screen, QImage::Format_RGB32);
        picture.fill(Qt::red);
        blur.setSource(picture);
        EXPECT_LE(double(blur.source().width()) * blur.source().height(), ZoomBlur::pixelBudget);
        EXPECT_EQ(blur.render(QPointF(c.screen.width() / 2.0, c.screen.height() / 2.0), 30).size(),
                  blur.source().size());
    }
}

// Averaging must neither darken nor lighten: a plain picture stays exactly what it was.
TEST(ZoomBlur, PlainPicturesStayPlain) {
    for (const QColor colour :
         {QColor(1, 2, 3), QColor(254, 253, 128), QColor(255, 255, 255), QColor(0, 0, 0)}) {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(colour);
        ZoomBlur blur;
        blur.setSource(picture);
        const QImage& result = blur.render(QPointF(123, 45), 80);
        for (const QPoint at : {QPoint(0, 0), QPoint(399, 299), QPoint(123, 45), QPoint(200, 150)})
            EXPECT_EQ(result.pixel(at), colour.rgb()) << colour.name().toStdString();
    }
}

// A bright spot is streaked away from the centre, along the line through it, by the amount's share of its
// distance; nothing moves sideways or towards the centre.
TEST(ZoomBlur, StreaksRunAlongLinesFromTheCentre) {
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(150, 100, qRgb(255, 255, 255));
    picture.setPixel(151, 100, qRgb(255, 255, 255));
    ZoomBlur blur;
    blur.setSource(picture);
    ASSERT_EQ(blur.factor(), 1);
    const QImage& result = blur.render(QPointF(100.5, 100.5), 40);
    // Pixel x sees the picture from x back to 60 % of its distance from the centre.
    for (const int x : {152, 160, 170, 180})
        EXPECT_GT(qRed(result.pixel(x, 100)), 0) << x;
    for (const int x : {140, 148, 190, 199})
        EXPECT_EQ(qRed(result.pixel(x, 100)), 0) << x;
    for (const int y : {90, 110, 120})
        EXPECT_EQ(qRed(result.pixel(160, y)), 0) << y;
    EXPECT_LT(qRed(result.pixel(160, 100)), 255) << "the spot is spread, not copied";

    EXPECT_EQ(&blur.render(QPointF(100, 100), 0), &blur.source()) << "no amount, no blur";
}

} // namespace
