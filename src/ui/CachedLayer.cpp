#include "ui/CachedLayer.h"

#include <QPainter>

void CachedLayer::draw(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& paint,
                       double opacity) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QRect pixels = painter.deviceTransform().mapRect(area).toAlignedRect();
    if (pixels.isEmpty()) return;
    // Whole device pixels of the layer's corner are left to the copy, so moving by them keeps the picture.
    const QTransform toLayer =
        painter.worldTransform() * QTransform::fromTranslate(-pixels.left() / dpr, -pixels.top() / dpr);
    if (image.isNull() || image.size() != pixels.size() || image.devicePixelRatio() != dpr ||
        paintedTransform != toLayer) {
        image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter inner(&image);
        inner.setRenderHints(painter.renderHints());
        inner.setTransform(toLayer);
        paint(inner);
        paintedTransform = toLayer;
    }
    painter.save();
    painter.resetTransform();
    // A copy onto whole pixels needs no filtering, and without it the raster engine blends in one pass.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QPointF(pixels.topLeft()) / dpr, image);
    painter.restore();
}
