#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

// A small filled square in the middle of a transparent image: the shape the border and outline tests draw
// their effects around.
constexpr int imageSize = 60;
constexpr QRect square(25, 25, 10, 10);

inline QImage squareImage(const QColor& color = Qt::blue) {
    QImage image(imageSize, imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(square, color);
    return image;
}
