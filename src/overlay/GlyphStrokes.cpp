#include "overlay/GlyphStrokes.h"

#include <QPainter>
#include <cmath>

namespace {

// Enough for every glyph of a clock at several spots; past it the pictures are simply drawn anew.
constexpr qsizetype mostPictures = 512;

} // namespace

size_t qHash(const GlyphStrokes::Key& key, size_t seed) {
    return qHashMulti(seed, key.glyph, key.m11, key.m12, key.m21, key.m22, key.phase.x(), key.phase.y());
}

void GlyphStrokes::stroke(QPainter& painter, quint64 glyph, const QPainterPath& outline, QPointF origin,
                          const QPen& pen) {
    const QTransform device = painter.deviceTransform();
    const QPointF at = device.map(origin);
    const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
    const QTransform scale(device.m11(), device.m12(), device.m21(), device.m22(), 0, 0);
    const Key key{glyph, device.m11(), device.m12(), device.m21(), device.m22(), at - QPointF(pixel)};
    auto kept = pictures.constFind(key);
    if (kept == pictures.cend()) {
        if (pictures.size() >= mostPictures) pictures.clear();
        // The stroke reaches half the pen beyond the outline, and antialiasing one pixel more.
        const double reach = pen.widthF() / 2 + 1;
        const QTransform placed = scale * QTransform::fromTranslate(key.phase.x(), key.phase.y());
        const QRect pixels =
            placed.mapRect(outline.boundingRect().adjusted(-reach, -reach, reach, reach)).toAlignedRect();
        Picture picture{QImage(pixels.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied),
                        pixels.topLeft()};
        picture.image.fill(Qt::transparent);
        QPainter canvas(&picture.image);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setTransform(placed * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        canvas.strokePath(outline, pen);
        canvas.end();
        kept = pictures.insert(key, std::move(picture));
    }
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The device transform already holds the ratio; the painter multiplies it in again.
    painter.scale(1 / dpr, 1 / dpr);
    painter.drawImage(pixel + kept->offset, kept->image);
    painter.restore();
}
