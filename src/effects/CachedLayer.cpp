#include "effects/CachedLayer.h"

#include <QPainter>
#include <cstring>
#include <utility>

namespace {
struct Placement {
    QRect pixels;
    QTransform scale;
    QPointF phase;
};

Placement placement(const QPainter& painter, const QRectF& area) {
    const QTransform device = painter.deviceTransform();
    const QRect pixels = device.mapRect(area).toAlignedRect();
    // Whole device pixels of the layer's corner are left to the copy, so moving by them keeps the
    // picture; a move within a pixel does not.
    return {pixels, QTransform(device.m11(), device.m12(), device.m21(), device.m22(), 0, 0),
            device.map(area.topLeft()) - QPointF(pixels.topLeft())};
}

qreal ratio(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1;
}

void paintInto(QImage& image, const QPainter& painter, QPoint corner,
               const std::function<void(QPainter&)>& paint) {
    const qreal dpr = image.devicePixelRatio();
    QPainter inner(&image);
    inner.setRenderHints(painter.renderHints());
    inner.setTransform(painter.worldTransform() *
                       QTransform::fromTranslate(-corner.x() / dpr, -corner.y() / dpr));
    paint(inner);
}
} // namespace

void CachedLayer::draw(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& paint,
                       double opacity) {
    const qreal dpr = ratio(painter);
    const auto [pixels, scale, phase] = placement(painter, area);
    if (pixels.isEmpty()) return;
    if (image.isNull() || used != pixels.size() || image.devicePixelRatio() != dpr || paintedScale != scale ||
        paintedPhase != phase) {
        image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        used = pixels.size();
        paintInto(image, painter, pixels.topLeft(), paint);
        paintedScale = scale;
        paintedPhase = phase;
        paintedArea = area;
    }
    painter.save();
    painter.resetTransform();
    // A copy onto whole pixels needs no filtering, and without it the raster engine blends in one pass.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QPointF(pixels.topLeft()) / dpr, image, QRect(QPoint(), used));
    painter.restore();
}

bool CachedLayer::extend(const QPainter& painter, const QRectF& area,
                         const std::function<void(QPainter&)>& paintAdded) {
    const qreal dpr = ratio(painter);
    const Placement before = placement(painter, paintedArea);
    const Placement after = placement(painter, area);
    if (image.isNull() || used != before.pixels.size() || image.devicePixelRatio() != dpr ||
        paintedScale != before.scale || paintedPhase != before.phase || !area.contains(paintedArea) ||
        !after.pixels.contains(before.pixels))
        return false;
    const QPoint at = before.pixels.topLeft() - after.pixels.topLeft();
    const QSize size = after.pixels.size();
    if (!at.isNull() || size.width() > image.width() || size.height() > image.height()) {
        // Twice the room along each side that grew, so a row growing one icon at a time is copied rarely.
        grow(QSize(size.width() > used.width() ? 2 * size.width() : size.width(),
                   size.height() > used.height() ? 2 * size.height() : size.height()),
             at);
    }
    used = size;
    paintInto(image, painter, after.pixels.topLeft(), paintAdded);
    paintedPhase = after.phase;
    paintedArea = area;
    return true;
}

// A transparent image of size with the picture so far at offset.
void CachedLayer::grow(QSize size, QPoint offset) {
    QImage grown(size, QImage::Format_ARGB32_Premultiplied);
    grown.setDevicePixelRatio(image.devicePixelRatio());
    grown.fill(Qt::transparent);
    const qsizetype pixel = sizeof(QRgb);
    for (int y = 0; y < used.height(); ++y)
        std::memcpy(grown.scanLine(y + offset.y()) + offset.x() * pixel, image.constScanLine(y),
                    used.width() * pixel);
    image = std::move(grown);
}
