/*
 * Draws symbols and notification icons centred on a point, going through the application-wide
 * QPixmapCache. Each drawing method builds a key from the values that shape its picture and hands
 * cached a callback that paints it. On a miss, cached takes a blank pixmap, runs the callback and
 * keeps the result under the key plus the pixel ratio. As the store is QPixmapCache, these methods
 * belong on the GUI thread.
 */
#include "onboarding/howitworks/DemoPainting.h"

#include "effects/ShadowLayer.h"

#include <QPainter>
#include <QPixmapCache>
#include <cmath>

namespace {
// An inactive painter has no device; a ratio of 1 then stands in.
qreal ratioOf(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1;
}

// The number covers all four channels, so colours that differ only in alpha get separate pictures.
QString colourKey(const QColor& colour) {
    return QString::number(colour.rgba64(), 16);
}
} // namespace

// A miss leaves the pixmap null, which is how cached knows it must paint. QPixmapCache may drop
// entries when it fills up, so a picture can be painted again later.
QPixmap DemoPainting::find(const QString& key) {
    QPixmap picture;
    QPixmapCache::find(key, &picture);
    return picture;
}

void DemoPainting::keep(const QString& key, const QPixmap& picture) {
    QPixmapCache::insert(key, picture);
}

// Points times ratio gives device pixels: 28 by 28 at 1.5 becomes 42 by 42. At least one pixel
// each way is kept, because a painter cannot begin on a null pixmap.
QPixmap DemoPainting::blank(QSizeF size, qreal ratio) {
    QPixmap picture((size * ratio).toSize().expandedTo(QSize(1, 1)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

void DemoPainting::symbol(QPainter& painter, SymbolIcon::Symbol symbol, QPointF centre, double side,
                          const QColor& colour) {
    const QString key =
        QStringLiteral("demo-symbol-%1-%2-%3").arg(int(symbol)).arg(side).arg(colourKey(colour));
    const QPixmap picture = cached(key, QSizeF(side, side), ratioOf(painter), [&](QPixmap& into) {
        QPainter drawing(&into);
        drawing.setRenderHint(QPainter::Antialiasing);
        SymbolIcon::draw(drawing, symbol, QRectF(0, 0, side, side), colour);
    });
    painter.drawPixmap(QPointF(centre.x() - side / 2, centre.y() - side / 2), picture);
}

void DemoPainting::pointer(QPainter& painter, QPointF centre, double side, const QColor& colour) {
    symbol(painter, SymbolIcon::Symbol::cursorarrow, centre, side, colour);
}

void DemoPainting::notificationIcon(QPainter& painter, const NotificationIcon& icon, QPointF centre,
                                    const QColor& colour) {
    const QList<Shadow> shadow{
        {QColor::fromRgbF(0, 0, 0, 0.2), icon.shadowRadius, QPointF(0, icon.shadowDown)}};
    // Room on every side for the shadow, which would otherwise be cut off at the picture's edge.
    const double margin = ShadowLayer::margin(shadow);
    const double side = icon.side + 2 * margin;
    // All five measures of the icon and its colour are in the key. A further value that changes
    // the picture must join them, or icons that differ would share one picture.
    const QString key = QStringLiteral("demo-notification-%1-%2-%3-%4-%5-%6")
                            .arg(icon.side)
                            .arg(icon.radius)
                            .arg(icon.letter)
                            .arg(icon.shadowRadius)
                            .arg(icon.shadowDown)
                            .arg(colourKey(colour));
    const qreal ratio = ratioOf(painter);
    const QPixmap picture = cached(key, QSizeF(side, side), ratio, [&](QPixmap& into) {
        // into.size() is in device pixels; with the ratio set, the drawing below can still work in
        // points.
        QImage content(into.size(), QImage::Format_ARGB32_Premultiplied);
        content.setDevicePixelRatio(ratio);
        content.fill(Qt::transparent);
        {
            // The block ends this painter before the image is handed on for its shadow.
            QPainter drawing(&content);
            drawing.setRenderHint(QPainter::Antialiasing);
            const QRectF square(margin, margin, icon.side, icon.side);
            drawing.setPen(Qt::NoPen);
            drawing.setBrush(colour);
            drawing.drawRoundedRect(square, icon.radius, icon.radius);
            SymbolIcon::draw(drawing, SymbolIcon::Symbol::envelopeFill,
                             QRectF(square.center() - QPointF(icon.letter / 2, icon.letter / 2),
                                    QSizeF(icon.letter, icon.letter)),
                             Qt::white);
        }
        into = QPixmap::fromImage(ShadowLayer::withShadows(content, shadow));
        // The assignment replaced the pixmap that blank had prepared, so the ratio is set on the
        // new one.
        into.setDevicePixelRatio(ratio);
    });
    // The margin is equal on all sides, so centring the whole picture also centres the square.
    painter.drawPixmap(QPointF(centre.x() - side / 2, centre.y() - side / 2), picture);
}
