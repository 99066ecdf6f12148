#include "overlay/BackdropPainter.h"

#include "overlay/RowBands.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <cmath>
#include <optional>

namespace {

constexpr int rowsPerBand = 32;

// The image the painter's pixels go to, when they go straight to one and lie a whole number of pixels
// from the painter's own coordinates.
QImage* imageUnder(const QPainter& painter) {
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (!device || device->devType() != QInternal::Image || toDevice.type() > QTransform::TxTranslate ||
        toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy()))
        return nullptr;
    return static_cast<QImage*>(device);
}

void drawDirectly(QPainter& painter, const QImage& picture, const QTransform& toView) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toView);
    painter.drawImage(QPointF(), picture);
    painter.restore();
}

} // namespace

void BackdropPainter::paint(QPainter& painter, const QImage& picture, const QTransform& toView,
                            const QRegion& area) {
    QImage* target = imageUnder(painter);
    if (!target) return drawDirectly(painter, picture, toView);
    const QPoint offset(int(painter.deviceTransform().dx()), int(painter.deviceTransform().dy()));
    const QRegion pixels = area.translated(offset) & target->rect();
    const QRect bounds = pixels.boundingRect();
    const QTransform toPixels = toView * QTransform::fromTranslate(offset.x(), offset.y());
    // Each thread writes through an image of its own over the same memory, so the painter's image is not
    // detached, and keeps one painter for all its bands.
    uchar* memory = const_cast<uchar*>(target->constBits());
    std::optional<QImage> images[RowBands::mostWorkers];
    std::optional<QPainter> painters[RowBands::mostWorkers];
    RowBands::shared().run(bounds.height(), rowsPerBand, [&](int from, int to, int worker) {
        std::optional<QPainter>& band = painters[worker];
        if (!band) {
            images[worker].emplace(memory, target->width(), target->height(), target->bytesPerLine(),
                                   target->format());
            band.emplace(&*images[worker]);
            band->setRenderHint(QPainter::SmoothPixmapTransform);
        }
        band->setClipRegion(pixels & QRect(bounds.left(), bounds.top() + from, bounds.width(), to - from));
        band->setTransform(toPixels);
        band->drawImage(QPointF(), picture);
        band->resetTransform();
    });
}
