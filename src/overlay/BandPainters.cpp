/*
 * Finds the image behind a painter and makes one painter per worker over an image's pixels, each
 * on first use. The pixels are borrowed: the image must outlive these painters and keep its
 * buffer.
 */
#include "overlay/BandPainters.h"

#include <QPaintEngine>
#include <cmath>

QImage* BandPainters::imageUnder(const QPainter& painter, QPoint& origin) {
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (!device || device->devType() != QInternal::Image || toDevice.type() > QTransform::TxTranslate ||
        toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy()))
        return nullptr;
    origin = QPoint(int(toDevice.dx()), int(toDevice.dy()));
    return static_cast<QImage*>(device);
}

BandPainters::BandPainters(const QImage& image)
    : memory(const_cast<uchar*>(image.constBits()))
    , size(image.size())
    , bytesPerLine(image.bytesPerLine())
    , format(image.format()) {}

QPainter& BandPainters::operator[](int worker) {
    if (!painters[worker]) {
        // The painter keeps a pointer to its view, so the view is made first; members are
        // destroyed in reverse order, which ends the painters before their views go.
        views[worker].emplace(memory, size.width(), size.height(), bytesPerLine, format);
        painters[worker].emplace(&*views[worker]);
    }
    return *painters[worker];
}
