/*
 * Lists an optional drop shadow and the outline's shadows as one stack, used alike for drawing and
 * for the margin.
 */
#include "effects/PointerStyleBorder.h"

#include "effects/OutlineEffect.h"
#include "effects/ShadowLayer.h"

namespace {

Shadow dropShadow() {
    QColor color(Qt::black);
    color.setAlphaF(0.35f);
    // Alone this needs a margin of 5: 3 * 2 / 2 for the blur plus 2 for the shift.
    return {color, 2, {-2, 2}};
}

} // namespace

QImage PointerStyleBorder::apply(const QImage& content) const {
    return ShadowLayer::withShadows(content, shadows());
}

QList<Shadow> PointerStyleBorder::shadows() const {
    QList<Shadow> shadows;
    if (applyDropShadow) shadows.append(dropShadow());
    shadows.append(OutlineEffect{outlineColor, outlineThickness, outlineGlow, applyOutline}.shadows());
    return shadows;
}

int PointerStyleBorder::margin() const {
    return ShadowLayer::margin(shadows());
}
