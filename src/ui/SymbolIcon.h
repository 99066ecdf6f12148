#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Monochrome symbols drawn in code, so panes, steps and the settings toolbar look the same whatever icon
// theme is installed (or none). Each is drawn fitted into the square in the middle of the rectangle given.
class SymbolIcon {
public:
    enum class Symbol {
        magnifyingGlass,
        xmarkCircleFill,
        checkmarkSquareFill,
        square,
        appFill,
        appBadgeCheckmark,
        plusCircleDashed,
        questionmarkCircle,
        checkmarkCircleFill,
        exclamationmarkTriangleFill,
        // The two permissions.
        bellFill,
        keyboardBadgeEyeFill,
        speakerWave2Fill,
        wifi,
        battery100,
        // The settings toolbar's.
        sliderVertical3,
        squareGrid2x2,
        rectanglePortraitRotate,
        clock,
        timer,
        gear,
        // The pointer commands: show or hide the items, wipe the icons, and the arrow pointer.
        eyeSlash,
        windshieldFrontAndWiper,
        cursorarrow,
        // First-time setup's demonstrations.
        envelopeFill,
        trayFill,
        infoCircle,
    };

    // Draws the symbol into rect in color; the mark of a filled symbol is cut out, showing what lies below.
    static void draw(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color);
};
