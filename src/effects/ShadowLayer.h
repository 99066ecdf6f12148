#pragma once

#include "effects/Shadow.h"

#include <QImage>
#include <QList>
#include <vector>

// Draws shadows behind an image's content. Blur buffers are kept between shadows, so one layer
// applying a whole stack allocates once.
class ShadowLayer {
public:
    // Composites the shadow behind the content of image (converted to ARGB32 premultiplied if needed).
    // Whatever the shadow would draw beyond the image is lost: callers leave a transparent margin.
    void apply(QImage& image, const Shadow& shadow);

    // Each shadow applied in order, each one of everything before it. No shadows: content itself.
    static QImage withShadows(const QImage& content, const QList<Shadow>& shadows);
    // Device-independent pixels the stack can grow content by on any side.
    static int margin(const QList<Shadow>& shadows);

private:
    // Leaves the blurred alpha in plane with the image's pixel (0, 0) at (padding, padding) and rows
    // width + 2 * padding rounded up to whole vector lanes long; returns the padding.
    int blurAlpha(const QImage& image, double sigma);
    // Blurs columns first to first + count (a whole number of vector lanes) of plane's rows along them.
    void blurAcrossRows(int rowLength, int rows, int first, int count, double sigma);

    std::vector<float> plane;
    std::vector<float> spare;
    std::vector<float> sums;
};
