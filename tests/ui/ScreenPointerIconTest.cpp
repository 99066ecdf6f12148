#include "ui/ScreenPointerIcon.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
bool inked(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) > 128;
}
} // namespace

TEST(ScreenPointerIcon, AScreenOutlineWithTheArrowInItsMiddleInOneTint) {
    QImage image(40, 34, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        ScreenPointerIcon::draw(painter, image.rect(), Qt::green);
    }
    // The screen spans 4..36 by 4..30: its edges are drawn, its corners are round, its inside is clear
    // but for the arrow, whose tip is up and to the left of the centre.
    EXPECT_TRUE(inked(image, 20, 4)) << "top edge";
    EXPECT_TRUE(inked(image, 4, 17)) << "left edge";
    EXPECT_TRUE(inked(image, 35, 17)) << "right edge";
    EXPECT_TRUE(inked(image, 20, 29)) << "bottom edge";
    EXPECT_FALSE(inked(image, 4, 4)) << "a round corner";
    EXPECT_FALSE(inked(image, 8, 17)) << "inside the screen";
    EXPECT_TRUE(inked(image, 18, 17)) << "the arrow";
    EXPECT_FALSE(inked(image, 24, 12)) << "right of the arrow's tip";
    EXPECT_EQ(QColor(image.pixel(20, 4)).green(), 255);
    EXPECT_EQ(QColor(image.pixel(20, 4)).red(), 0);
}

TEST(ScreenPointerIcon, TheWidgetTakesItsTintFromThePalette) {
    ScreenPointerIcon icon([](const QPalette& palette) { return palette.color(QPalette::Link); });
    QPalette palette = icon.palette();
    palette.setColor(QPalette::Link, Qt::magenta);
    icon.setPalette(palette);
    EXPECT_EQ(icon.tint(), QColor(Qt::magenta));
    EXPECT_EQ(icon.size(), QSize(32, 26));
}
