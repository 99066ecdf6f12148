#pragma once

#include "ui/SymbolIcon.h"

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

class QPainter;

// The small pictures the demonstrations are made of, each drawn once per size, colour and pixel ratio
// and kept, so a frame only copies them.
class DemoPainting {
public:
    // The app icon of a notification: a rounded square of the colour with a white letter on it.
    struct NotificationIcon {
        double side;
        double radius;
        double letter;
        // Of the black shadow below it, at 0.2 opacity.
        double shadowRadius;
        double shadowDown;
    };

    // The symbol in a square of side points centred on centre.
    static void symbol(QPainter& painter, SymbolIcon::Symbol symbol, QPointF centre, double side,
                       const QColor& colour);
    static void notificationIcon(QPainter& painter, const NotificationIcon& icon, QPointF centre,
                                 const QColor& colour);
    // The arrow pointer of the demonstrations in the palette's text colour, its box centred on centre.
    static void pointer(QPainter& painter, QPointF centre, double side, const QColor& colour);
    // A picture of size points drawn by paint once and kept under key for the painter's pixel ratio.
    template <class Paint> static QPixmap cached(const QString& key, QSizeF size, qreal ratio, Paint paint);

private:
    static QPixmap find(const QString& key);
    static void keep(const QString& key, const QPixmap& picture);
    static QPixmap blank(QSizeF size, qreal ratio);
};

template <class Paint>
QPixmap DemoPainting::cached(const QString& key, QSizeF size, qreal ratio, Paint paint) {
    const QString full = key + QStringLiteral("@%1").arg(ratio);
    QPixmap picture = find(full);
    if (!picture.isNull()) return picture;
    picture = blank(size, ratio);
    paint(picture);
    keep(full, picture);
    return picture;
}
