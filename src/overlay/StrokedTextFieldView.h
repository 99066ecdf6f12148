#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Draws a line of text filled with one colour and outlined with another, such as the clock.
class StrokedTextFieldView {
public:
    StrokedTextFieldView();

    // Stores everything; true when the measured size may have changed. strokeWidth is a percentage
    // of the font's pixel size. dropShadow is kept for the caller and not drawn here.
    bool configure(const QString& text, const QFont& font, const QColor& fillColor, const QColor& strokeColor,
                   double strokeWidth, bool dropShadow);

    // The glyphs' ink, plus room for the stroke, by the font's full line height.
    QSize intrinsicContentSize() const;
    // Ink centred horizontally, line box centred vertically, clipped to bounds.
    void draw(QPainter& painter, const QRectF& bounds) const;

    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }
    const QColor& fillColor() const { return fillColor_; }
    const QColor& strokeColor() const { return strokeColor_; }
    double strokeWidth() const { return strokeWidth_; }
    bool dropShadow() const { return dropShadow_; }

private:
    void updateGlyphs();
    double lineHeight() const { return ascent + descent; }
    double penWidth() const;

    QString text_;
    QFont font_;
    QColor fillColor_ = Qt::black;
    QColor strokeColor_ = Qt::white;
    double strokeWidth_ = 2;
    bool dropShadow_ = true;
    // Outlines of the text with its baseline at y = 0, kept so drawing does not shape text again.
    QPainterPath glyphs;
    QRectF glyphBounds;
    double ascent = 0;
    double descent = 0;
};
