/*
 * Draws a miniature of pointer, clock and icon tiles into a cached pixmap and copies that pixmap
 * to the screen on each paint. New fields or a palette or font change mark the pixmap stale, and
 * the next call of picture() redraws it. Drawing and the public rectangle getters go through the
 * same layout(), worked out afresh from the fields on every call, so the reported rectangles match
 * what is painted. Measuring and painting the clock must agree on form, font and stroke, which is
 * why both take them from clockForm(), clockFont() and strokePercent.
 */
#include "prefs/design/LayoutLivePreviewView.h"

#include "overlay/StrokedTextFieldView.h"
#include "services/FeatureFlags.h"
#include "timers/TimerBorder.h"
#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr double cornerRadius = 8;
// Between neighbouring tiles and between clock and tiles; neither scale changes it.
constexpr double stackSpacing = 3;
constexpr double tileSide = 18;
constexpr double tileRadius = 4;
constexpr double clockPoints = 11;
constexpr double placementScale = 0.4;
constexpr double strokePercent = 2;

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Scales and sizes below a hundredth, or not numbers, draw at a hundredth.
double positive(double value) {
    // The finite check has to come first: std::max would hand a NaN straight back. A value that is
    // not finite becomes 1, while 0 or -2 becomes 0.01.
    return std::max(finiteOr(value, 1), 0.01);
}

// Any flag other than left or right centres: a width of 36 in a room of 60 starts 12 after left.
double alignedLeft(Qt::Alignment alignment, double left, double room, double width) {
    if (alignment & Qt::AlignLeft) return left;
    if (alignment & Qt::AlignRight) return left + room - width;
    return left + (room - width) / 2;
}
} // namespace

LayoutLivePreviewView::LayoutLivePreviewView(const Fields& fields, QWidget* parent)
    : QWidget(parent) {
    // The corners outside the rounded square stay transparent, so what lies behind the widget has
    // to be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(QStringLiteral("Layout preview"));
    setFields(fields);
}

void LayoutLivePreviewView::setFields(const Fields& fields) {
    // The width is 0 until the first setFixedSize, so the constructor's call gets through even
    // when its fields equal the defaults already in shown.
    if (fields == shown && minimumWidth() > 0) return;
    const bool resized = fields.previewSize != shown.previewSize;
    shown = fields;
    stale = true;
    if (resized || minimumWidth() == 0) {
        // Rounded up so that a fractional side fits: 180.2 gives a widget of 181, while the
        // drawing keeps to 180.2.
        const int side = int(std::ceil(positive(shown.previewSize)));
        setFixedSize(side, side);
    }
    update();
}

void LayoutLivePreviewView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The pointer, the tiles and a clock without a colour of its own take palette colours, which
    // the cached pixmap would otherwise keep.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        stale = true;
        update();
    }
}

QString LayoutLivePreviewView::clockText() const {
    return shown.clockText.isEmpty() ? QStringLiteral("12:00") : shown.clockText;
}

LayoutLivePreviewView::ClockForm LayoutLivePreviewView::clockForm() const {
    if (shown.outlineStyle == OutlineStyle::off) return ClockForm::plain;
    if (shown.outlineStyle == OutlineStyle::solid && FeatureFlags::outlineStylePresetsOn())
        return ClockForm::stroked;
    return ClockForm::layered;
}

QFont LayoutLivePreviewView::clockFont(ClockForm form) const {
    const double size = clockPoints * positive(shown.clockScale);
    const auto& family = shown.clockFontOption.fontFamilyName;
    return form == ClockForm::stroked ? resolvedNSFont(family, size) : resolvedFont(family, size);
}

QPointF LayoutLivePreviewView::pointerPosition() const {
    const double half = positive(shown.previewSize) / 2;
    // The pointer's offset is not scaled, unlike the placement offset: 10 in a square of 180 puts
    // the pointer at 100.
    return {half + finiteOr(shown.cursorOffsetX, 0), half + finiteOr(shown.cursorOffsetY, 0)};
}

// Centres the container on the pointer plus the scaled placement offset, then fills it from the
// top: clock, gap, tiles. At scale 1 a row is 3 * 18 + 2 * 3 = 60 wide and 18 high; an offset of
// 50 moves the centre by 20.
LayoutLivePreviewView::Layout LayoutLivePreviewView::layout() const {
    const double tile = tileSide * positive(shown.iconScale);
    const bool row = shown.orientation == Orientation::horizontal;
    const double run = 3 * tile + 2 * stackSpacing;
    const QSizeF group = row ? QSizeF(run, tile) : QSizeF(tile, run);
    QSizeF clock;
    if (shown.showClock) {
        const ClockForm form = clockForm();
        const QFontMetricsF metrics(clockFont(form));
        if (form == ClockForm::stroked) {
            StrokedTextFieldView text;
            // Only measured here, so the colours are placeholders; text, font and stroke must
            // equal those in drawClock() for the box to fit. The box's height is the font size,
            // not the text's own height.
            text.configure(clockText(), clockFont(form), Qt::black, Qt::white, strokePercent, false);
            clock = QSizeF(text.intrinsicContentSize().width(), clockPoints * positive(shown.clockScale));
        } else {
            clock = QSizeF(std::ceil(metrics.horizontalAdvance(clockText())), std::ceil(metrics.height()));
        }
    }
    // The wider of clock and tiles sets the width; the narrower one is aligned within it.
    const double width = std::max(group.width(), clock.width());
    const double height = group.height() + (shown.showClock ? clock.height() + stackSpacing : 0);
    const QPointF pointer = pointerPosition();
    const QPointF centre(pointer.x() + placementScale * finiteOr(shown.placementOffsetX, 0),
                         pointer.y() + placementScale * finiteOr(shown.placementOffsetY, 0));
    Layout laidOut;
    laidOut.container = QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    const double left = laidOut.container.left();
    double top = laidOut.container.top();
    // Without a clock the optional stays empty, which tells drawPicture() to skip it, and the
    // tiles start at the container's top.
    if (shown.showClock) {
        laidOut.clock = QRectF(alignedLeft(shown.containerAlignment, left, width, clock.width()), top,
                               clock.width(), clock.height());
        top += clock.height() + stackSpacing;
    }
    const QPointF first(alignedLeft(shown.containerAlignment, left, width, group.width()), top);
    for (int i = 0; i < 3; ++i) {
        const double along = i * (tile + stackSpacing);
        laidOut.tiles[i] = QRectF(first + (row ? QPointF(along, 0) : QPointF(0, along)), QSizeF(tile, tile));
    }
    return laidOut;
}

QRectF LayoutLivePreviewView::containerRect() const {
    return layout().container;
}

QRectF LayoutLivePreviewView::tileRect(int index) const {
    // An index out of range gives the nearest tile: -1 the first, 5 the last.
    return layout().tiles[std::clamp(index, 0, 2)];
}

std::optional<QRectF> LayoutLivePreviewView::clockRect() const {
    return layout().clock;
}

const QPixmap& LayoutLivePreviewView::picture() const {
    const qreal ratio = devicePixelRatioF();
    // The ratio is compared as well because moving to a screen with another one sends no new
    // fields.
    if (stale || cached.devicePixelRatio() != ratio) {
        cached = QPixmap(size() * ratio);
        // Set before the painter opens, so drawing stays in widget coordinates: a side of 180 at
        // ratio 2 fills 360 pixels.
        cached.setDevicePixelRatio(ratio);
        cached.fill(Qt::transparent);
        QPainter painter(&cached);
        painter.setRenderHint(QPainter::Antialiasing);
        drawPicture(painter);
        stale = false;
    }
    return cached;
}

void LayoutLivePreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture());
}

void LayoutLivePreviewView::drawPicture(QPainter& painter) const {
    const double side = positive(shown.previewSize);
    const QRectF square(0, 0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(square, cornerRadius, cornerRadius);
    // Cuts off whatever a large offset or scale pushes past the rounded square.
    painter.setClipPath(clip);
    PreviewBackground::draw(painter, shown.background, square, cornerRadius);
    drawPointer(painter);
    const Layout laidOut = layout();
    // Set only after background and pointer are drawn, so they stay opaque. A value that is not
    // finite counts as 1.
    painter.setOpacity(std::clamp(finiteOr(shown.opacity, 1), 0.0, 1.0));
    if (laidOut.clock) drawClock(painter, *laidOut.clock);
    drawTiles(painter, laidOut);
    painter.setOpacity(1);
}

// The symbol's box is the pointer size square, its tip at the box's top left part, the box centred where
// the offset puts it.
void LayoutLivePreviewView::drawPointer(QPainter& painter) const {
    const double size = positive(shown.cursorSize);
    const QPointF centre = pointerPosition();
    SymbolIcon::draw(painter, SymbolIcon::Symbol::cursorarrow,
                     QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size),
                     Look::primary(palette()));
}

void LayoutLivePreviewView::drawTiles(QPainter& painter, const Layout& laidOut) const {
    const QColor colours[] = {Look::blue(palette()), Look::green(palette()), Look::orange(palette())};
    const double radius = tileRadius * positive(shown.iconScale);
    // The tiles' outline, and the clock's under its fill: the older glow or the pointer-style border.
    const TimerBorder border = TimerBorder::sample(shown.clockGlowColor, shown.legacyGlowEnabled);
    for (int i = 0; i < 3; ++i) {
        const QRectF tile = laidOut.tiles[i];
        // The tile is painted through a callback on the painter the border hands over, so
        // everything belonging to the tile must be drawn on inner.
        border.draw(painter, tile, [&](QPainter& inner) {
            Look::fillRounded(inner, tile, radius, colours[i]);
            inner.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.4), 0.5));
            inner.setBrush(Qt::NoBrush);
            inner.drawRoundedRect(tile, radius, radius);
        });
    }
}

void LayoutLivePreviewView::drawClock(QPainter& painter, const QRectF& area) const {
    const ClockForm form = clockForm();
    const QFont font = clockFont(form);
    const QColor fill = shown.clockColor.value_or(Look::primary(palette()));
    if (form == ClockForm::stroked) {
        StrokedTextFieldView text;
        text.configure(clockText(), font, fill, shown.clockGlowColor, strokePercent, false);
        text.draw(painter, area);
        // The stroked text brings its own fill and outline, so the passes below must not run.
        return;
    }
    const auto drawText = [&](QPainter& on, const QColor& colour) {
        on.setFont(font);
        on.setPen(colour);
        on.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, clockText());
    };
    // The outlined copy in the glow colour goes down first and the fill covers it; the plain form
    // gets the fill alone.
    if (form == ClockForm::layered)
        TimerBorder::sample(shown.clockGlowColor, shown.legacyGlowEnabled)
            .draw(painter, area, [&](QPainter& inner) { drawText(inner, shown.clockGlowColor); });
    drawText(painter, fill);
}
