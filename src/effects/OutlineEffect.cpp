/*
 * Turns the outline settings into a list of shadows: one wide glow if glow is set, else a contrast
 * halo followed by repeated tight copies. Drawing and measuring both start from that same list, so
 * the margin matches what is drawn.
 */
#include "effects/OutlineEffect.h"

#include "effects/ShadowLayer.h"

namespace {

constexpr double glowOpacity = 0.95;
constexpr double haloOpacity = 0.4;
constexpr double haloExtraRadius = 0.5;

QList<Shadow> glowShadows(QColor color, double glow, OutlineThickness thickness) {
    color.setAlphaF(float(color.alphaF() * glowOpacity));
    return {{color, glow * glowRadiusFactor(thickness), {}}};
}

QList<Shadow> outlineShadows(const QColor& color, const QList<ShadowPass>& passes) {
    QList<Shadow> shadows{
        {OutlineEffect::contrastHaloColor(color), passes.first().radius + haloExtraRadius, {}}};
    for (const ShadowPass& pass : passes) {
        for (int i = 0; i < pass.repetitions; ++i)
            shadows.append({color, pass.radius, {}});
    }
    return shadows;
}

} // namespace

QImage OutlineEffect::apply(const QImage& content) const {
    return ShadowLayer::withShadows(content, shadows());
}

QList<Shadow> OutlineEffect::shadows() const {
    const QList<ShadowPass> passes = shadowPasses(thickness);
    // No passes means no outline, and outlineShadows reads the first pass without checking, so an
    // empty list must stop here.
    if (!enabled || passes.isEmpty()) return {};
    return glow != 0 ? glowShadows(color, glow, thickness) : outlineShadows(color, passes);
}

int OutlineEffect::margin() const {
    return ShadowLayer::margin(shadows());
}

QColor OutlineEffect::contrastHaloColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    // Weighted by how bright each primary looks: pure green gives 0.587 and a black halo, pure red
    // 0.299 and a white one.
    const double luminance = 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
    QColor halo = luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    halo.setAlphaF(float(haloOpacity));
    return halo;
}
