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
    // Draws what paint draws inside area (painter's logical coordinates) at opacity; what paint draws
    // must move with area. paint runs again only after invalidate() or when the area lands differently
    // on the device's pixel grid: another scale, or another offset within a pixel.
    void draw(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& paint,
              double opacity = 1);
    // Enlarges the picture to area, running paintAdded for what was added and keeping the pixels already
    // painted; false, and nothing changed, when the earlier picture would not land on the same pixels
    // or area does not hold it.
    bool extend(const QPainter& painter, const QRectF& area,
                const std::function<void(QPainter&)>& paintAdded);
    void invalidate() { image = QImage(); }

private:
    void grow(QSize size, QPoint offset);

    // The picture lies in the top-left part of image, used large; the rest is kept transparent.
    QImage image;
    QSize used;
    // How the picture in image lay on the device: the transform without its offset, and the area's
    // corner relative to the image's first pixel.
    QTransform paintedScale;
    QPointF paintedPhase;
    QRectF paintedArea;
};
