#include "overlay/LensPainter.h"

#include <QBrush>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QImage lensPattern(QSize size, QImage::Format format) {
    QImage picture(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, (x * y) & 255));
    return picture;
}

// The largest difference of one colour channel between the two pictures.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

// The lens looks as Qt's own antialiased fill with the picture brush would draw it (two roundings on its
// edge instead of one), at every pulse scale, at positions between pixels, on screens of one and two
// device pixels per pixel, and when one painter draws discs of different sizes one after the other; with
// a fractional ratio it is that fill.
TEST(LensPainter, DrawsWhatTheAntialiasedPictureFillDraws) {
    const QImage picture = lensPattern(QSize(300, 300), QImage::Format_RGB32);
    const QImage background = lensPattern(QSize(500, 440), QImage::Format_RGB32).mirrored(true, false);
    LensPainter lens;
    const struct {
        QPointF at;
        double scale;
        double ratio;
    } cases[] = {{{60, 40}, 1, 1},       {{60.5, 40.25}, 1, 1},    {{60, 40}, 0.93, 1},
                 {{61.3, 39.7}, 0.4, 1}, {{60, 40}, 1.37, 1},      {{60, 40}, 0.2, 1},
                 {{60, 40}, 1, 2},       {{60.5, 40.25}, 0.93, 2}, {{60, 40}, 0.93, 1.5}};
    for (const auto& c : cases) {
        const QRectF frame(c.at, QSizeF(300, 300));
        const QPointF centre = frame.center();
        QBrush brush(picture);
        brush.setTransform(QTransform::fromTranslate(frame.x(), frame.y()) *
                           QTransform::fromTranslate(-centre.x(), -centre.y()) *
                           QTransform::fromScale(c.scale, c.scale) *
                           QTransform::fromTranslate(centre.x(), centre.y()));
        const QSizeF size = frame.size() * c.scale;
        const QRectF disc(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                          size.height());
        QImage expected = background.scaled(background.size() * c.ratio);
        expected.setDevicePixelRatio(c.ratio);
        QImage drawn = expected;
        {
            QPainter painter(&expected);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            painter.drawEllipse(disc);
        }
        {
            QPainter painter(&drawn);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            lens.paint(painter, brush, disc, c.ratio);
        }
        EXPECT_LE(largestDifference(drawn, expected), c.ratio == 1.5 ? 0 : 2)
            << c.at.x() << "," << c.at.y() << " scale " << c.scale << " ratio " << c.ratio;
    }
}
