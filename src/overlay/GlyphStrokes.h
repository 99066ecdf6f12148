#pragma once

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPointF>

class QPainter;

// Pictures of single glyphs' strokes, each kept for the scale and the spot within a device pixel it
// was drawn at. A clock that ticks moves its glyphs by fractions of a pixel as the ink's width
// changes, but comes back to the same few spots, so after a while a tick strokes nothing new.
class GlyphStrokes {
public:
    // Strokes outline (one glyph, its pen position at (0, 0)) with pen, the pen position at origin in
    // painter's coordinates. glyph names the outline among those stroked since clear(); the pen must
    // stay the same until then.
    void stroke(QPainter& painter, quint64 glyph, const QPainterPath& outline, QPointF origin,
                const QPen& pen);
    void clear() { pictures.clear(); }

private:
    struct Key {
        quint64 glyph;
        // The device transform without its offset, and the pen position's offset within its pixel.
        qreal m11, m12, m21, m22;
        QPointF phase;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed);

    struct Picture {
        QImage image;
        // Where the image's first pixel lies relative to the pixel holding the pen position.
        QPoint offset;
    };

    QHash<Key, Picture> pictures;
};
