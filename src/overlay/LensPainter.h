#pragma once

#include <QImage>

class QBrush;
class QPainter;
class QRectF;

// Fills a disc with a picture, its edge antialiased. Qt's antialiased fill with a picture brush costs many
// times a plain one, so the disc is first drawn as a soft-edged mask in a small picture of its own and the
// brush filled into that mask without antialiasing; the result differs from the direct fill by at most two
// levels in 255 on the edge. When the painter draws straight into an image, the rows of mask and result are
// shared out between threads. Where a pixel of the screen is not a whole number of device pixels, it fills
// the disc directly.
class LensPainter {
public:
    // The brush is in the painter's coordinates, as for QPainter::drawEllipse.
    void paint(QPainter& painter, const QBrush& picture, const QRectF& disc, double devicePixelRatio);

private:
    QImage sprite;
};
