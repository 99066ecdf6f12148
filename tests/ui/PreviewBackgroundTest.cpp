/*
 * Checks a panel-fill painter and a dot-grid background by painting them into small in-memory
 * images and reading single pixels back. The shared helper supplies a transparent canvas, so an
 * alpha of 0 means that nothing was painted there. The grid's layout arithmetic is tested on its
 * own numbers first, then its painting is tested before and after the reveal, with a light and a
 * dark palette. The painting tests of the grid set the process-wide time factor to 0 and put it
 * back to 1 when done.
 */
#include "ui/PreviewBackground.h"

#include "common/DarkPalette.h"
#include "ui/AnimatedDotGridBackground.h"
#include "ui/TimeScale.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {
// Runs `paint` over the whole of a transparent image; the painter's rectangle starts at (0, 0), so
// positions in the tests are plain pixel coordinates.
QImage painted(const std::function<void(QPainter&, const QRectF&)>& paint, QSize size = {120, 80}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), size));
    return image;
}
} // namespace

TEST(PreviewBackground, FillsAndTheFramedSurface) {
    using Fill = PreviewBackground::Fill;
    const struct {
        Fill fill;
        QColor topLeft;
        QColor bottomRight;
    } cases[] = {{Fill::blueSolid, PreviewBackground::skyBlue(), PreviewBackground::skyBlue()},
                 {Fill::greenSolid, QColor(20, 184, 166), QColor(20, 184, 166)},
                 {Fill::purpleGradient, QColor(139, 92, 246), QColor(99, 102, 241)},
                 {Fill::orangeGradient, QColor(249, 115, 22), QColor(236, 72, 153)}};
    for (const auto& c : cases) {
        const QImage image =
            painted([&](QPainter& p, const QRectF& r) { PreviewBackground::draw(p, c.fill, r, 0); });
        // The three channel differences are summed and may reach 11, because a gradient's corner
        // pixel need not have exactly the colour of its end stop.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue()) <
                   12;
        };
        EXPECT_TRUE(near(image.pixelColor(0, 0), c.topLeft)) << int(c.fill);
        EXPECT_TRUE(near(image.pixelColor(119, 79), c.bottomRight)) << int(c.fill);
    }
    const QImage rounded =
        painted([](QPainter& p, const QRectF& r) { PreviewBackground::draw(p, Fill::greenSolid, r, 12); });
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0) << "a rounded corner leaves the corner out";

    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    // The surface is inset by 4, so (60, 4) lies in its top row, where a frame of width 1 shows,
    // and (60, 40) lies well inside it.
    for (const double stroke : {0.0, 1.0}) {
        const QImage surface = painted([&](QPainter& p, const QRectF& r) {
            PreviewBackground::drawSurface(p, r.adjusted(4, 4, -4, -4), 0, stroke, palette);
        });
        EXPECT_EQ(surface.pixelColor(60, 40), PreviewBackground::skyBlue());
        const QColor edge = surface.pixelColor(60, 4);
        EXPECT_EQ(edge.red() < 60, stroke == 1.0)
            << "the frame is " << (stroke == 1.0 ? "black" : "not seen");
    }
}

TEST(DotGrid, DotsStandAtFixedPlacesUpToTheEdge) {
    // A height of 12 holds just one row, so each column's x appears once in the list.
    const auto columns = [](double width) {
        QList<double> xs;
        for (const QPointF& centre : AnimatedDotGridBackground::dotCentres({width, 12}, 24))
            xs << centre.x();
        return xs;
    };
    EXPECT_EQ(columns(100), QList<double>({12, 36, 60, 84}));
    // Centres stand at 12 + 24k, and one exactly on the edge counts: 12 + 4 * 24 = 108 is in at
    // width 108 but out at 100.
    EXPECT_EQ(columns(108), QList<double>({12, 36, 60, 84, 108}));
    EXPECT_TRUE(AnimatedDotGridBackground::dotCentres({100, 11.9}, 24).isEmpty());
    EXPECT_EQ(AnimatedDotGridBackground::dotCentres({100, 12}, 24).size(), 4)
        << "exactly 12 high: one row at 12";
    // Even at progress 0 the width is 1, not 0.
    EXPECT_EQ(AnimatedDotGridBackground::revealedWidth(300, 0), 1);
    EXPECT_EQ(AnimatedDotGridBackground::revealedWidth(300, 0.5), 150);
}

TEST(DotGrid, RevealingUncoversFromTheLeadingEdge) {
    // With the factor at 0 the reveal is complete as soon as `reveal()` returns, so no event loop
    // is needed.
    TimeScale::setFactor(0);
    AnimatedDotGridBackground grid;
    EXPECT_EQ(grid.revealProgress(), 0);
    const QPalette light;
    const QImage covered = painted([&](QPainter& p, const QRectF& r) { grid.paint(p, r, 12, light); });
    EXPECT_EQ(covered.pixelColor(60, 40).alpha(), 0) << "nothing uncovered but the first point";
    grid.reveal();
    EXPECT_EQ(grid.revealProgress(), 1);
    const QImage shown = painted([&](QPainter& p, const QRectF& r) { grid.paint(p, r, 12, light); });
    // 0.92 * 255 is 234.6, so a tolerance of 1 admits 234 and 235. Row 40 is 4 pixels below the
    // dot centre at 36.
    EXPECT_NEAR(shown.pixelColor(60, 40).red(), 0.92 * 255, 1) << "the panel between dots";
    EXPECT_LT(qGray(shown.pixel(60, 36)), 100) << "a dot at (60, 36)";
    // The factor is shared by the whole process; left at 0 it would change the timing of later
    // tests.
    TimeScale::setFactor(1);
}

// A light panel would glare out of a dark window; there the panel takes the palette's control colour
// and the dots stand out light from it.
TEST(DotGrid, InADarkThemeThePanelIsDarkAndItsDotsLight) {
    TimeScale::setFactor(0);
    AnimatedDotGridBackground grid;
    grid.reveal();
    const QPalette dark = adwaitaDarkPalette();
    const QImage shown = painted([&](QPainter& p, const QRectF& r) { grid.paint(p, r, 12, dark); });
    EXPECT_EQ(shown.pixelColor(60, 40), dark.color(QPalette::Base)) << "the panel between dots";
    // The contrast is measured as a signed difference, so a dot darker than the panel fails as
    // well.
    EXPECT_GE(qGray(shown.pixel(60, 36)) - qGray(shown.pixel(60, 40)), 40) << "a dot at (60, 36)";
    TimeScale::setFactor(1);
}
