#include "effects/GlowBorder.h"

#include "effects/ShadowLayer.h"

#include <algorithm>

namespace {

// Every copy costs a full blur on the main thread; far wider glows than this are not useful.
constexpr qint64 maxCopies = 64;
constexpr double copyRadius = 1.0;

} // namespace

QImage GlowBorder::apply(const QImage& content) const {
    return ShadowLayer::withShadows(content, shadows());
}

QList<Shadow> GlowBorder::shadows() const {
    const qint64 copies = std::clamp(lineWidth, qint64(0), maxCopies);
    return QList<Shadow>(copies, Shadow{color, copyRadius, {}});
}

int GlowBorder::margin() const {
    return ShadowLayer::margin(shadows());
}
