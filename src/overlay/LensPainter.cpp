#include "overlay/LensPainter.h"

#include <QBrush>
#include <QPainter>
#include <cmath>

void LensPainter::paint(QPainter& painter, const QBrush& picture, const QRectF& disc,
                        double devicePixelRatio) {
    painter.setPen(Qt::NoPen);
    if (devicePixelRatio != std::floor(devicePixelRatio)) {
        painter.setBrush(picture);
        painter.drawEllipse(disc);
        return;
    }
    const QRect box = disc.toAlignedRect();
    if (box.isEmpty()) return;
    const int ratio = int(devicePixelRatio);
    if (sprite.size() != box.size() * ratio || sprite.devicePixelRatio() != devicePixelRatio) {
        sprite = QImage(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        sprite.setDevicePixelRatio(devicePixelRatio);
    }
    sprite.fill(Qt::transparent);
    QPainter mask(&sprite);
    mask.translate(-box.topLeft());
    mask.setPen(Qt::NoPen);
    mask.setBrush(Qt::black);
    mask.setRenderHint(QPainter::Antialiasing);
    mask.drawEllipse(disc);
    // The picture goes only where the mask is, in the mask's share.
    mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
    mask.setRenderHints(QPainter::Antialiasing, false);
    mask.setRenderHint(QPainter::SmoothPixmapTransform,
                       painter.testRenderHint(QPainter::SmoothPixmapTransform));
    mask.fillRect(box, picture);
    mask.end();
    painter.drawImage(box.topLeft(), sprite);
}
