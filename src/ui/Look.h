#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>

class QPainter;
class QPalette;
class QRectF;
class QWidget;

// The one look of the settings panes and the setup steps: the corner radii and spacing they share, and
// the system colours the designs name, worked out from the palette at the moment they are drawn, so a
// dark theme reads as well as a light one. No widget carries a style sheet; what it draws comes from here.
class Look {
public:
    // One of the colours below, as a widget asks for it each time it draws.
    using PaletteColour = QColor (*)(const QPalette&);

    // Corner radii of rounded fills.
    static constexpr qreal rowRadius = 4;
    static constexpr qreal boxRadius = 8;
    static constexpr qreal cardRadius = 12;
    // Inside a rounded field or box.
    static constexpr int fieldPadding = 8;
    // Around a settings pane's content, and between its sections.
    static constexpr int paneMargin = 20;

    // The text colours: primary (labels), secondary (captions, hints, placeholders).
    static QColor primary(const QPalette& palette);
    static QColor secondary(const QPalette& palette);
    // The fill behind controls and lists, one step off the window's colour.
    static QColor controlBackground(const QPalette& palette);
    static QColor accent(const QPalette& palette);
    static QColor separator(const QPalette& palette);
    // A neutral grey halfway between the text and the window, in either theme.
    static QColor gray(const QPalette& palette);
    // The system's signal colours, in their light or dark variant as the palette is.
    static QColor green(const QPalette& palette);
    static QColor orange(const QPalette& palette);
    static QColor blue(const QPalette& palette);
    static QColor red(const QPalette& palette);

    // The contrast of two colours as text is judged by it (relative luminance, sRGB), from 1 to 21.
    static qreal contrast(const QColor& one, const QColor& other);
    // The colour moved toward black on a light ground, or white on a dark one, as little as it takes to
    // read on that ground as small text must (a contrast of 4.5:1), so a signal colour can colour words.
    static QColor readableOn(const QColor& colour, const QColor& ground);

    static bool isDark(const QPalette& palette);
    static QColor withAlpha(QColor color, qreal alpha);

    // The caption text style: a size below the widget's own, in the given weight.
    static QFont caption(const QWidget* widget, QFont::Weight weight);
    // A font of the given point size and weight, otherwise the widget's.
    static QFont sized(const QWidget* widget, qreal pointSize, QFont::Weight weight = QFont::Normal);
    // A size the design gives in points, against its 13-point body text, on the desktop's own font: the
    // design's 12 is a little smaller than the widget's text, whatever size the desktop chose.
    static QFont relative(const QWidget* widget, qreal designPoints, QFont::Weight weight = QFont::Normal);

    static void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);
    // Text that follows the palette's secondary colour, also after a theme change.
    static void makeSecondary(QWidget* widget);
};
