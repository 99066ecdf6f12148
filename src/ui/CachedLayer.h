#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <functional>

class QPainter;

// A drawing kept as an image between frames, so a frame that shows it unchanged only copies it. The
// owner says when what is drawn changes; where it lands in device pixels is checked here.
class CachedLayer {
public:
    // Draws what paint draws inside area (painter's logical coordinates) at opacity. paint runs again
    // only after invalidate() or when the area lands differently on the device's pixel grid.
    void draw(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& paint,
              double opacity = 1);
    void invalidate() { image = QImage(); }

private:
    QImage image;
    // The world transform the picture in image was painted with.
    QTransform paintedTransform;
};
