#pragma once

#include "effects/Shadow.h"
#include "settings/OutlineThickness.h"

#include <QColor>
#include <QImage>
#include <QList>

// An outline or glow that follows the shape of whatever it surrounds: text, icons or shapes alike,
// built from blurred, tinted copies of the content's alpha stacked behind it.
struct OutlineEffect {
    QColor color;
    OutlineThickness thickness = OutlineThickness::off;
    double glow = 0;
    bool enabled = false;

    // The content with the outline behind it; content needs a transparent margin of margin() points.
    QImage apply(const QImage& content) const;
    // The shadows that make the outline, innermost first.
    QList<Shadow> shadows() const;
    int margin() const;

    // A faint black or white halo that sets the outline off from content of the outline's colour.
    static QColor contrastHaloColor(const QColor& color);
};
