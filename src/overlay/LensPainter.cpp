/*
 * Paints a disc filled with a picture brush, softening its edge through an antialiased mask. At
 * whole device pixel ratios the disc is composed in a sprite that is kept between calls and then
 * drawn at the disc's bounding box. When the painter's image can be reached directly, bands of
 * rows are masked and copied by several workers; otherwise one painter does both steps.
 */
#include "overlay/LensPainter.h"

#include "overlay/BandPainters.h"
#include "overlay/RowBands.h"

#include <QBrush>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace {

constexpr int lensRowsPerBand = 80;

// The disc's soft edge, then the picture in the mask's share of each pixel.
void drawMask(QPainter& mask, const QBrush& picture, const QRectF& disc, const QRect& box, bool smooth) {
    mask.translate(-box.topLeft());
    mask.setPen(Qt::NoPen);
    mask.setBrush(Qt::black);
    mask.setRenderHint(QPainter::Antialiasing);
    mask.drawEllipse(disc);
    // SourceIn keeps the picture only in proportion to the alpha already there, so black serves
    // purely as coverage: an edge pixel half covered by the ellipse gets half the picture's
    // opacity.
    mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
    mask.setRenderHint(QPainter::Antialiasing, false);
    mask.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    mask.fillRect(box, picture);
}

} // namespace

void LensPainter::paint(QPainter& painter, const QBrush& picture, const QRectF& disc,
                        double devicePixelRatio) {
    painter.setPen(Qt::NoPen);
    // The sprite needs a whole number of device pixels: a box 101 wide at ratio 1.5 would need
    // 151.5.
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
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    QPoint origin;
    QImage* target =
        ratio == 1 && !painter.hasClipping() ? BandPainters::imageUnder(painter, origin) : nullptr;
    if (!target) {
        sprite.fill(Qt::transparent);
        QPainter mask(&sprite);
        drawMask(mask, picture, disc, box, smooth);
        mask.end();
        painter.drawImage(box.topLeft(), sprite);
        return;
    }
    // Drawing straight into an image: the rows of the mask and of the result are shared out between threads.
    const QRegion repainted = painter.paintEngine()->systemClip();
    BandPainters masks(sprite);
    BandPainters screen(*target);
    RowBands::shared().run(box.height(), lensRowsPerBand, [&](int from, int to, int worker) {
        const QRect rows(0, from, box.width(), to - from);
        QPainter& mask = masks[worker];
        // A worker's painter may still carry drawMask's translation and SourceIn mode from an
        // earlier band, so both are set anew.
        mask.resetTransform();
        mask.setClipRect(rows);
        // Source overwrites the previous disc's pixels; blending transparent over them would
        // change nothing.
        mask.setCompositionMode(QPainter::CompositionMode_Source);
        mask.fillRect(rows, Qt::transparent);
        mask.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawMask(mask, picture, disc, box, smooth);
        QPainter& out = screen[worker];
        const QRegion onScreen(rows.translated(box.topLeft() + origin));
        // An empty system clip means no restriction, so intersecting with it would wrongly draw
        // nothing. Clipping to the band keeps workers off each other's rows.
        out.setClipRegion(repainted.isEmpty() ? onScreen : onScreen & repainted);
        out.drawImage(box.topLeft() + origin, sprite);
    });
}
