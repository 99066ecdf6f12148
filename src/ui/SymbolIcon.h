#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Small monochrome symbols drawn in code, so panes look the same whatever icon theme is installed.
class SymbolIcon {
public:
    enum class Symbol {
        magnifyingGlass,
        xmarkCircleFill,
        checkmarkSquareFill,
        square,
        appFill,
        appBadgeCheckmark,
    };

    // Draws the symbol into rect in color; the mark of a filled symbol is cut out, showing what lies below.
    static void draw(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color);
    // The symbol as an icon with pixmaps drawn at each requested size.
    static QIcon icon(Symbol symbol, const QColor& color);
};
