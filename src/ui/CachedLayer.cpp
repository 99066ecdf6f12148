#include "ui/CachedLayer.h"

#include <QPainter>

void CachedLayer::draw(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& paint,
                       double opacity) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QTransform device = painter.deviceTransform();
    const QRect pixels = device.mapRect(area).toAlignedRect();
    if (pixels.isEmpty()) return;
    // Whole device pixels of the layer's corner are left to the copy, so moving by them keeps the
    // picture; a move within a pixel does not.
    const QTransform scale(device.m11(), device.m12(), device.m21(), device.m22(), 0, 0);
    const QPointF phase = device.map(area.topLeft()) - QPointF(pixels.topLeft());
    if (image.isNull() || image.size() != pixels.size() || image.devicePixelRatio() != dpr ||
        paintedScale != scale || paintedPhase != phase) {
        image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter inner(&image);
        inner.setRenderHints(painter.renderHints());
        inner.setTransform(painter.worldTransform() *
                           QTransform::fromTranslate(-pixels.left() / dpr, -pixels.top() / dpr));
        paint(inner);
        paintedScale = scale;
        paintedPhase = phase;
    }
    painter.save();
    painter.resetTransform();
    // A copy onto whole pixels needs no filtering, and without it the raster engine blends in one pass.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QPointF(pixels.topLeft()) / dpr, image);
    painter.restore();
}
