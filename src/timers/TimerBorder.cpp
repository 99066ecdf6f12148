/*
 * Turns border settings into a list of shadows and puts them around a drawing. The glow switch
 * picks which border class supplies the list. Margin, applyTimerBorder and draw all start from
 * that list, so room and effect agree.
 */
#include "timers/TimerBorder.h"

#include "effects/GlowBorder.h"
#include "effects/PointerStyleBorder.h"
#include "effects/ShadowLayer.h"

#include <QPainter>
#include <cmath>

TimerBorder TimerBorder::sample(const QColor& glowColor, bool useLegacyGlow) {
    return {glowColor, OutlineThickness::medium, 3, useLegacyGlow, 2, true, true};
}

QList<Shadow> TimerBorder::shadows() const {
    if (useLegacyGlow) return GlowBorder{glowColor, legacyLineWidth}.shadows();
    return PointerStyleBorder{glowColor, outlineThickness, outlineGlow, applyOutline, applyDropShadow}
        .shadows();
}

int TimerBorder::margin() const {
    return ShadowLayer::margin(shadows());
}

QImage applyTimerBorder(const QImage& content, const TimerBorder& border) {
    return ShadowLayer::withShadows(content, border.shadows());
}

void TimerBorder::draw(QPainter& painter, const QRectF& bounds,
                       const std::function<void(QPainter&)>& paint) const {
    const QList<Shadow> stack = shadows();
    if (stack.isEmpty()) {
        paint(painter);
        return;
    }
    // The layer exceeds bounds by this on each side, leaving the border room around the content.
    const int room = ShadowLayer::margin(stack);
    const QRectF area = bounds.adjusted(-room, -room, room, room);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Rounded up to keep a part pixel: 100.5 points at ratio 1.5 make 150.75, so 151 pixels.
    QImage layer(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The block ends this painter before the layer is read.
        QPainter inner(&layer);
        inner.setRenderHints(painter.renderHints());
        inner.translate(-area.topLeft());
        paint(inner);
    }
    painter.drawImage(area.topLeft(), applyTimerBorder(layer, *this));
}
