/*
 * Draws the picture in bands of rows when the painter's pixels can be reached as an image, and
 * through the painter itself otherwise. For the bands, area and transform are first moved from the
 * painter's coordinates to the image's pixels.
 */
#include "overlay/BackdropPainter.h"

#include "overlay/BandPainters.h"
#include "overlay/RowBands.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace {

constexpr int backdropRowsPerBand = 32;

void drawDirectly(QPainter& painter, const QImage& picture, const QTransform& toView) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toView);
    painter.drawImage(QPointF(), picture);
    painter.restore();
}

} // namespace

void BackdropPainter::paint(QPainter& painter, const QImage& picture, const QTransform& toView,
                            const QRegion& area) {
    QPoint origin;
    QImage* target = BandPainters::imageUnder(painter, origin);
    if (!target) return drawDirectly(painter, picture, toView);
    const QRegion pixels = area.translated(origin) & target->rect();
    const QRect bounds = pixels.boundingRect();
    // The move comes after toView: with origin (10, 20), a point mapped to (5, 5) lands on pixel
    // (15, 25).
    const QTransform toPixels = toView * QTransform::fromTranslate(origin.x(), origin.y());
    BandPainters bands(*target);
    RowBands::shared().run(bounds.height(), backdropRowsPerBand, [&](int from, int to, int worker) {
        QPainter& band = bands[worker];
        band.setRenderHint(QPainter::SmoothPixmapTransform);
        band.setClipRegion(pixels & QRect(bounds.left(), bounds.top() + from, bounds.width(), to - from));
        band.setTransform(toPixels);
        band.drawImage(QPointF(), picture);
        // A worker's painter is used again for later bands, and a clip region is read through the
        // current transform, so the next clip needs plain pixel coordinates.
        band.resetTransform();
    });
}
