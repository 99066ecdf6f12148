#pragma once

#include "overlay/RowBands.h"

#include <QImage>
#include <QPainter>
#include <optional>

// Painters over one image's pixels, one for each thread sharing out its rows (see RowBands). Each paints
// through an image object of its own over the same memory, so the image itself is never detached.
class BandPainters {
public:
    // The image a painter's pixels go straight to (as into a window's backing store) and where the painter's
    // origin lies in it, when its coordinates are that image's pixels moved by a whole number; none
    // otherwise.
    static QImage* imageUnder(const QPainter& painter, QPoint& origin);

    explicit BandPainters(const QImage& image);
    QPainter& operator[](int worker);

private:
    uchar* memory;
    QSize size;
    qsizetype bytesPerLine;
    QImage::Format format;
    std::optional<QImage> views[RowBands::mostWorkers];
    std::optional<QPainter> painters[RowBands::mostWorkers];
};
