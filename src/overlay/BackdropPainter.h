#pragma once

class QImage;
class QPainter;
class QRegion;
class QTransform;

// Draws a picture smaller than the view enlarged smoothly over it: the spotlight's blurred screen, which
// covers every pixel at every pointer move. When the painter draws straight into an image, as into a
// window's backing store, the rows are shared out between threads, each with a painter of its own over the
// same pixels, the same transform and the same clip as the one painter, so every pixel comes out the same.
class BackdropPainter {
public:
    // `toView` maps the picture onto the painter's coordinates; only `area` (in them) is drawn.
    static void paint(QPainter& painter, const QImage& picture, const QTransform& toView,
                      const QRegion& area);
};
