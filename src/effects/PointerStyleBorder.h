#pragma once

#include "effects/Shadow.h"
#include "settings/OutlineThickness.h"

#include <QColor>
#include <QImage>
#include <QList>

// The border of a pointer item: a soft drop shadow below and left of it, then the user's outline
// around both.
struct PointerStyleBorder {
    QColor outlineColor;
    OutlineThickness outlineThickness = OutlineThickness::off;
    double outlineGlow = 0;
    bool applyOutline = false;
    bool applyDropShadow = false;

    // The content with its border; content needs a transparent margin of margin() points.
    QImage apply(const QImage& content) const;
    // Drop shadow first, then the outline's shadows.
    QList<Shadow> shadows() const;
    int margin() const;
};
