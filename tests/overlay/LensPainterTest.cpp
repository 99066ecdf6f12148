#include "overlay/LensPainter.h"

#include <QBrush>
#include <QPainter>
#include <QWidget>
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

// A view showing the lens over a background, as the spotlight does.
class LensView : public QWidget {
public:
    LensView(const QImage& picture, QPointF at, double scale, bool oneThread)
        : oneThread(oneThread)
        , background(lensPattern(QSize(400, 360), QImage::Format_RGB32).mirrored(true, false))
        , brush(picture) {
        const QRectF frame(at, QSizeF(picture.size()));
        const QPointF centre = frame.center();
        brush.setTransform(QTransform::fromTranslate(frame.x(), frame.y()) *
                           QTransform::fromTranslate(-centre.x(), -centre.y()) *
                           QTransform::fromScale(scale, scale) *
                           QTransform::fromTranslate(centre.x(), centre.y()));
        const QSizeF size = frame.size() * scale;
        disc = QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                      size.height());
        resize(background.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, background);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // A painter clipped by its user draws the lens in one thread.
        if (oneThread) painter.setClipRect(rect());
        lens.paint(painter, brush, disc, 1);
    }

private:
    bool oneThread;
    QImage background;
    QBrush brush;
    QRectF disc;
    LensPainter lens;
};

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

// Drawn straight into an image (as into the window's backing store), with its rows shared out between
// threads, the lens comes out pixel for pixel as one thread draws it: with the view offset in the image,
// with only part of it repainted, at pulse scales and between pixels.
TEST(LensPainter, SharedOutRowsDrawWhatOneThreadDraws) {
    const QImage picture = lensPattern(QSize(300, 300), QImage::Format_RGB32);
    const struct {
        QPointF at;
        double scale;
        QPoint offset;
        QRegion area;
    } cases[] = {
        {{50, 30}, 1, {0, 0}, QRegion(0, 0, 400, 360)},
        {{50.5, 30.25}, 0.93, {9, 4}, QRegion(0, 0, 400, 360)},
        {{61.3, 29.7}, 1.37, {0, 0}, QRegion(0, 0, 400, 360)},
        {{50, 30}, 0.4, {3, 7}, QRegion(120, 100, 90, 200) | QRegion(0, 0, 400, 60)},
    };
    for (const auto& c : cases) {
        QImage drawn[2];
        for (const bool oneThread : {false, true}) {
            LensView view(picture, c.at, c.scale, oneThread);
            QImage& image = drawn[oneThread];
            image = QImage(view.size() + QSize(12, 12), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            view.render(&image, c.offset, c.area, QWidget::RenderFlags());
        }
        EXPECT_EQ(drawn[0], drawn[1]) << c.at.x() << "," << c.at.y() << " scale " << c.scale;
    }
}
