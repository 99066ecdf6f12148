#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

// The desktop's arrow pointer as the cursor theme draws it at the current pointer size.
class ArrowPointerImage {
public:
    // The image in device pixels and the hot spot in it, the pixel the pointer points with.
    struct Picture {
        QImage image;
        QPoint hotSpot;
    };

    // The theme's "left_ptr"; without one, a plain arrow in a square of the pointer size, pointing with
    // its top-left corner.
    static Picture picture();
    // The size of that picture's image.
    static QSize size();
};
