#pragma once

#include <QColor>
#include <QPointF>

// A blurred, tinted copy of content's alpha drawn behind it. Radius and offset are in
// device-independent pixels; the offset is in image coordinates (positive y is down).
struct Shadow {
    QColor color;
    double radius = 0;
    QPointF offset;

    bool operator==(const Shadow&) const = default;
};
