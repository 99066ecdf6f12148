#pragma once

#include <QImage>
#include <QRect>
#include <vector>

// The pixels of a premultiplied ARGB picture that are at least half opaque, as disjoint rectangles: each
// row's runs of such pixels, a run joined to the one above it when both start and end alike; or the same
// by columns, whichever gives fewer. A window shape of these rectangles shows exactly those pixels.
std::vector<QRect> shapeRectangles(const QImage& picture);
