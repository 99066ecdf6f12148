#pragma once

#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "ui/PreviewBackground.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>

// A still picture of the items beside the pointer: a rounded square filled with a preview background,
// a sample pointer symbol, and beside it a container of the clock above three sample icon tiles. It has
// no gesture, animation or state of its own: it draws only what it is given.
class LayoutLivePreviewView : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        // From the pointer to the container, in the overlay's full-size points; drawn at 0.4 of that.
        double placementOffsetX = 0;
        double placementOffsetY = 0;
        Orientation orientation = Orientation::horizontal;
        bool showClock = false;
        // Empty draws "12:00".
        QString clockText;
        // None: black, as the items beside the pointer draw a clock with no stored colour.
        std::optional<QColor> clockColor;
        QColor clockGlowColor = Qt::white;
        ClockFontOption clockFontOption;
        bool legacyGlowEnabled = false;
        OutlineStyle outlineStyle = OutlineStyle::solid;
        // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight: how clock and tiles line up in the container.
        Qt::Alignment containerAlignment = Qt::AlignHCenter;
        double previewSize = 180;
        // Of the clock and the tiles; the background and the pointer stay opaque.
        double opacity = 1;
        PreviewBackground::Fill background = PreviewBackground::Fill::blueSolid;
        // Tiles of 18 points by this, the clock's 11 points by its own.
        double iconScale = 1;
        double clockScale = 1;
        // Of the pointer symbol from the square's centre.
        double cursorOffsetX = 0;
        double cursorOffsetY = 0;
        double cursorSize = 28;
        bool operator==(const Fields&) const = default;
    };

    // How the clock is drawn: one text, one stroked text, or a text over an outlined copy.
    enum class ClockForm { plain, stroked, layered };

    explicit LayoutLivePreviewView(const Fields& fields, QWidget* parent = nullptr);

    const Fields& fields() const { return shown; }
    void setFields(const Fields& fields);

    // Where the container is drawn: its size about its centre, in the square's coordinates.
    QRectF containerRect() const;
    QRectF tileRect(int index) const;
    std::optional<QRectF> clockRect() const;
    QPointF pointerPosition() const;
    ClockForm clockForm() const;
    // The whole picture, drawn once for the fields, palette and pixel ratio shown.
    const QPixmap& picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        QRectF container;
        std::optional<QRectF> clock;
        QRectF tiles[3];
    };
    Layout layout() const;
    QFont clockFont(ClockForm form) const;
    QString clockText() const;
    void drawPicture(QPainter& painter) const;
    void drawPointer(QPainter& painter) const;
    void drawTiles(QPainter& painter, const Layout& laidOut) const;
    void drawClock(QPainter& painter, const QRectF& area) const;

    Fields shown;
    mutable QPixmap cached;
    mutable bool stale = true;
};
