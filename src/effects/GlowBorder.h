#pragma once

#include "effects/Shadow.h"

#include <QColor>
#include <QImage>
#include <QList>

// A glow of lineWidth stacked, tightly blurred copies of the content's shape.
struct GlowBorder {
    QColor color;
    qint64 lineWidth = 0;

    // The content with the glow behind it; content needs a transparent margin of margin() points.
    QImage apply(const QImage& content) const;
    QList<Shadow> shadows() const;
    int margin() const;
};
