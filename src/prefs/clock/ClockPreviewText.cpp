/*
 * Paints a card of fixed height holding either a sample clock or a placeholder. setClock stores
 * what to show and asks for a repaint; paintEvent draws the card first and then takes one of three
 * paths: placeholder, stroked text, or text with a TimerBorder. The accessible description follows
 * the same state, so a screen reader gets the text that is painted.
 */
#include "prefs/clock/ClockPreviewText.h"

#include "timers/TimerBorder.h"
#include "ui/Look.h"
#include "ui/PreviewBackground.h"
#include "ui/StrokedText.h"
#include "ui/SymbolIcon.h"

#include <QFontMetricsF>
#include <QPainter>

const QString ClockPreviewText::placeholder = QStringLiteral("Clock disabled");

namespace {
constexpr int cardHeight = 80;
// Belongs to the card's surface, whereas strokeWidth below belongs to the clock's text.
constexpr qreal strokeOpacity = 0.08;
constexpr qreal strokeWidth = 10;
constexpr qreal symbolPoints = 24;
constexpr qreal symbolOpacity = 0.5;
constexpr qreal placeholderSpacing = 8;
} // namespace

ClockPreviewText::ClockPreviewText(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(cardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Preview"));
    setAccessibleDescription(placeholder);
}

void ClockPreviewText::setClock(const std::optional<Clock>& clock) {
    // An equal clock costs no repaint, so callers may pass the same value repeatedly.
    if (clock == shown) return;
    shown = clock;
    setAccessibleDescription(shown ? shown->text : placeholder);
    update();
}

void ClockPreviewText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    // The half-pixel inset puts the edge on pixel centres, where a line one pixel wide stays
    // sharp.
    PreviewBackground::drawSurface(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Look::cardRadius,
                                   strokeOpacity, palette());
    if (!shown) {
        paintPlaceholder(painter);
        return;
    }
    // A band as tall as the font size, centred in the card: at size 40 it starts at (80 - 40) / 2
    // = 20 and ends at 60. A size over 80 gives a negative top, still centred, and the clip cuts
    // the rest.
    const QRectF line(0, (height() - shown->fontSize) / 2, width(), shown->fontSize);
    if (shown->outline != Outline::stroke) {
        paintBordered(painter, line);
        return;
    }
    // The stroke width is a percentage of the size, as beside the pointer.
    const QFont font = resolvedNSFont(shown->fontOption.fontFamilyName, shown->fontSize);
    // At size 40 the stroke is 10 / 100 * 40 = 4 wide.
    StrokedText::draw(painter, line, shown->text, font, shown->textColor, shown->outlineColor,
                      strokeWidth / 100 * shown->fontSize);
}

// One line at its full width, centred; the card cuts off what stands out on either side.
void ClockPreviewText::paintBordered(QPainter& painter, const QRectF& line) const {
    // Only legacyGlow sets the flag; pointerStyle comes here too and passes false.
    const TimerBorder border =
        TimerBorder::sample(shown->outlineColor, shown->outline == Outline::legacyGlow);
    const QFont font = resolvedFont(shown->fontOption.fontFamilyName, shown->fontSize);
    border.draw(painter, line, [&](QPainter& canvas) {
        canvas.setFont(font);
        canvas.setPen(shown->textColor);
        // Glyphs can stand out of a band only as tall as the font size, so the text must not be
        // clipped to it.
        canvas.drawText(line, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown->text);
    });
}

void ClockPreviewText::paintPlaceholder(QPainter& painter) const {
    const QFont caption = Look::caption(this, QFont::Normal);
    const QFontMetricsF metrics(caption);
    const qreal symbol = QFontMetricsF(Look::sized(this, symbolPoints)).height();
    // Centres symbol, gap and caption as one block. With a symbol of 30 and a caption of 14, top
    // is (80 - 30 - 8 - 14) / 2 = 14; the symbol ends at 44, and the caption runs from 52 to 66,
    // leaving 14 below.
    const qreal top = (height() - symbol - placeholderSpacing - metrics.height()) / 2;
    // The symbol's opacity multiplies the ink's own alpha: an ink at 0.6 gives a symbol at 0.3.
    const QColor secondary = PreviewBackground::secondaryInk();
    SymbolIcon::draw(painter, SymbolIcon::Symbol::clock, QRectF((width() - symbol) / 2, top, symbol, symbol),
                     Look::withAlpha(secondary, secondary.alphaF() * symbolOpacity));
    painter.setFont(caption);
    painter.setPen(secondary);
    painter.drawText(QRectF(0, top + symbol + placeholderSpacing, width(), metrics.height()), Qt::AlignCenter,
                     placeholder);
}
