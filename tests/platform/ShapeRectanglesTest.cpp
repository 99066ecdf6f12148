#include "platform/common/ShapeRectangles.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <functional>
#include <gtest/gtest.h>

namespace {

QImage drawn(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return picture;
}

// The pixels shown without blending: those the alpha mask keeps.
QRegion shownPixels(const QImage& picture) {
    return QRegion(QBitmap::fromImage(picture.createAlphaMask(Qt::ThresholdAlphaDither)));
}

qint64 area(const QRegion& region) {
    qint64 total = 0;
    for (const QRect& r : region)
        total += qint64(r.width()) * r.height();
    return total;
}

struct Picture {
    const char* name;
    QImage image;
};

std::vector<Picture> pictures() {
    QFont font;
    font.setPixelSize(40);
    font.setBold(true);
    QPainterPath clock;
    clock.addText(14, 52, font, QStringLiteral("10:42 PM"));
    return {
        {"nothing", drawn({30, 20}, [](QPainter&) {})},
        {"everything", drawn({30, 20}, [](QPainter& p) { p.fillRect(0, 0, 30, 20, Qt::red); })},
        {"a disc",
         drawn({41, 41}, [](QPainter& p) { p.setBrush(Qt::blue), p.drawEllipse(QRectF(0.5, 0.5, 40, 40)); })},
        {"a stroked clock", drawn({240, 70},
                                  [&](QPainter& p) {
                                      p.strokePath(clock, QPen(QColor(0, 0, 0, 200), 10, Qt::SolidLine,
                                                               Qt::RoundCap, Qt::RoundJoin));
                                      p.fillPath(clock, Qt::white);
                                  })},
        {"rounded icons in a row with a faint shadow",
         drawn({200, 48},
               [](QPainter& p) {
                   for (int i = 0; i < 4; ++i) {
                       p.setPen(Qt::NoPen);
                       p.setBrush(QColor(0, 0, 0, 60));
                       p.drawRoundedRect(QRectF(4 + 50 * i, 6, 42, 42), 9, 9);
                       p.setBrush(QColor::fromHsv(70 * i, 200, 230));
                       p.drawRoundedRect(QRectF(2 + 50 * i, 2 + i, 40, 40), 9, 9);
                   }
               })},
        {"half opaque edges", drawn({16, 16},
                                    [](QPainter& p) {
                                        p.fillRect(2, 2, 12, 12, QColor(0, 0, 0, 127));
                                        p.fillRect(4, 4, 8, 8, QColor(0, 0, 0, 128));
                                    })},
    };
}

} // namespace

// The rectangles must show exactly the pixels the picture shows, no more (a transparent pixel inside the
// shape would show black) and no fewer, each pixel once, and in no more rectangles than the region of
// the alpha mask takes.
TEST(ShapeRectangles, CoverExactlyTheShownPixels) {
    for (const auto& [name, image] : pictures()) {
        const std::vector<QRect> rectangles = shapeRectangles(image);
        QRegion covered;
        qint64 summed = 0;
        for (const QRect& r : rectangles) {
            covered += r;
            summed += qint64(r.width()) * r.height();
        }
        const QRegion shown = shownPixels(image);
        EXPECT_TRUE(covered.xored(shown).isEmpty()) << name;
        EXPECT_EQ(summed, area(shown)) << name << ": rectangles overlap";
        EXPECT_LE(rectangles.size(), std::size_t(shown.rectCount())) << name;
    }
}

// Shapes side by side whose outlines change on different rows: each keeps its own rectangles.
TEST(ShapeRectangles, NeighboursDoNotSplitEachOther) {
    const QImage picture = drawn({60, 20}, [](QPainter& p) {
        p.fillRect(0, 0, 10, 20, Qt::red);
        for (int y = 0; y < 20; ++y)
            p.fillRect(20, y, 1 + y, 1, Qt::red);
    });
    // The staircase needs a rectangle a row, the bar one; the banded region cuts the bar at every row.
    EXPECT_EQ(shapeRectangles(picture).size(), 21u);
    EXPECT_EQ(shownPixels(picture).rectCount(), 40);
}
