#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QPainter;

// The backdrops the previews of the panes and of setup draw their sample items on: the framed sky-blue
// surface, and a choice of four fills that setup's sample layouts carry.
class PreviewBackground {
public:
    enum class Fill { blueSolid, purpleGradient, orangeGradient, greenSolid };

    // The one sky blue of the surface and of blueSolid.
    static QColor skyBlue();
    // Secondary text on the sky-blue surface, which is the same in every theme: a dark ink that keeps
    // small text at 4.5:1 or more, where the palette's grey of a dark theme would not.
    static QColor secondaryInk();
    // The sky-blue surface in a rounded rectangle, framed by a one-point line in the palette's text
    // colour at strokeOpacity (0 leaves no visible frame).
    static void drawSurface(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal strokeOpacity,
                            const QPalette& palette);
    // The fill in a rounded rectangle; the gradients run from the top-leading to the bottom-trailing corner.
    static void draw(QPainter& painter, Fill fill, const QRectF& rect, qreal cornerRadius);
};
