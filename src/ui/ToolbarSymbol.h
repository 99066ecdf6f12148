#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The toolbar's symbols, drawn here so that the window looks the same with any icon theme or none:
// "slider.vertical.3", "square.grid.2x2", "rectangle.portrait.rotate", "clock", "timer", "gear".
QPixmap toolbarSymbol(const QString& name, const QColor& colour, int size, qreal devicePixelRatio);
