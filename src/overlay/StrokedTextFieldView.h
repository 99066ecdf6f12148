#pragma once

#include "overlay/GlyphStrokes.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRawFont>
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
    void forgetGlyphs();
    double lineHeight() const { return ascent + descent; }
    double penWidth() const;
    QPen pen() const;

    QString text_;
    QFont font_;
    QColor fillColor_ = Qt::black;
    QColor strokeColor_ = Qt::white;
    double strokeWidth_ = 2;
    bool dropShadow_ = true;
    struct Glyph {
        // The glyph's index in its font, and in its upper half the font's place in fonts.
        quint64 key;
        // Pen position on the baseline, relative to the text's start.
        QPointF position;
        // With the pen position at (0, 0).
        QPainterPath outline;
    };
    // Outlines of the text with its baseline at y = 0, kept so drawing does not shape text again: all
    // at once for the fill, glyph by glyph for the strokes.
    QPainterPath glyphs;
    QList<Glyph> shaped;
    // The fonts the glyphs came from since the font last changed (fallback fonts number their glyphs
    // on their own), and each glyph's outline: a tick shapes the new text but loads no glyph again.
    QList<QRawFont> fonts;
    QHash<quint64, QPainterPath> outlines;
    mutable GlyphStrokes strokes;
    QRectF glyphBounds;
    double ascent = 0;
    double descent = 0;
};
