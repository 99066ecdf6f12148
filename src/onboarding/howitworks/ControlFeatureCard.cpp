/*
 * Paints one command card by hand and animates its raised look. A single animated value between 0
 * and 1, the hover progress, drives the fill, the outline and the scale; entering or leaving the
 * card turns it round, and its changes ask for a repaint. Measuring and painting wrap the
 * description through the same helper with the same insets, so the height reported to the layout
 * fits what is painted. A change to the vertical order or the gaps in paintEvent has to be made in
 * heightForWidth too.
 */
#include "onboarding/howitworks/ControlFeatureCard.h"

#include "ui/ScreenPointerIcon.h"
#include "ui/TimeScale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {
constexpr double padding = 12;
constexpr double spacing = 8;
constexpr double featureIconSide = 32;
constexpr int mostLines = 3;
// Room around the card for it to grow into while raised.
constexpr double raisedRoom = 4;
// The card grows from its centre, so a card 252 points wide gains about 2.5 points on either side,
// which fits in raisedRoom. Past about 400 points the growth would exceed that room and the
// widget's edge would clip it.
constexpr double raisedScale = 1.02;

// Linear blend: between(0.5, 0.9, 0.5) gives 0.7.
double between(double rest, double raised, double part) {
    return rest + (raised - rest) * part;
}

// The lines the text wraps into at that width, at most mostLines of them.
QList<QTextLine> wrapped(QTextLayout& layout, double width) {
    // The lines are handles into the layout, so the caller's layout has to outlive the returned
    // list.
    QList<QTextLine> lines;
    layout.beginLayout();
    double y = 0;
    while (lines.size() < mostLines) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up before the limit was reached.
        if (!line.isValid()) break;
        // The width comes first: it decides where the line breaks, and the height added to y below
        // is known only after that.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    return lines;
}
} // namespace

ControlFeatureCard::ControlFeatureCard(SymbolIcon::Symbol icon, const QString& title,
                                       const QString& description, Look::PaletteColour iconColor,
                                       bool useCustomIcon, double iconSize, QWidget* parent)
    : QWidget(parent)
    , icon(icon)
    , title(title)
    , description(description)
    , iconColor(iconColor)
    , useCustomIcon(useCustomIcon)
    , iconSize(iconSize) {
    setAccessibleName(title);
    setAccessibleDescription(description);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    hover.setStartValue(0.0);
    hover.setEndValue(1.0);
    // With both end values and the time set, hoverProgress() reads 0 before the animation has run.
    hover.setCurrentTime(0);
    connect(&hover, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QFont ControlFeatureCard::titleFont() const {
    return Look::relative(this, 11, QFont::DemiBold);
}

QFont ControlFeatureCard::descriptionFont() const {
    return Look::relative(this, 10);
}

double ControlFeatureCard::descriptionHeight(double width) const {
    QTextLayout layout(description, descriptionFont());
    double height = 0;
    for (const QTextLine& line : wrapped(layout, width))
        height += line.height();
    return height;
}

int ControlFeatureCard::descriptionLines() const {
    QTextLayout layout(description, descriptionFont());
    // The same inner width as in heightForWidth and paintEvent; another one could give a different
    // line count from the one drawn.
    return int(wrapped(layout, width() - 2 * (raisedRoom + padding)).size());
}

int ControlFeatureCard::heightForWidth(int width) const {
    const double inner = width - 2 * (raisedRoom + padding);
    // The fixed part is 32 for room and padding, 32 for the icon and 16 for the two gaps, 80 in
    // all. A title of 14 and a description of 39 make 133. Rounding up keeps a fractional height
    // from cutting the last line.
    return int(std::ceil(2 * (raisedRoom + padding) + featureIconSide + spacing +
                         QFontMetricsF(titleFont()).height() + spacing + descriptionHeight(inner)));
}

QSize ControlFeatureCard::sizeHint() const {
    return {260, heightForWidth(260)};
}

void ControlFeatureCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void ControlFeatureCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ControlFeatureCard::setHovered(bool now) {
    if (now == hovered) return;
    hovered = now;
    // Read before the end values change, so a reversal starts from the look on screen: leaving at
    // 0.6 runs from 0.6 down to 0 instead of jumping to 1 first.
    const double from = hover.currentValue().toDouble();
    hover.stop();
    hover.setStartValue(from);
    hover.setEndValue(hovered ? 1.0 : 0.0);
    TimeScale::apply(hover, Motion::setupCardHover);
    hover.start();
}

double ControlFeatureCard::fillOpacity() const {
    return between(0.5, 0.9, hoverProgress());
}

double ControlFeatureCard::strokeOpacity() const {
    return between(0.06, 0.12, hoverProgress());
}

double ControlFeatureCard::scale() const {
    return between(1, raisedScale, hoverProgress());
}

void ControlFeatureCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(raisedRoom, raisedRoom, -raisedRoom, -raisedRoom);
    // Moving the origin to the centre and back makes the card scale about its middle; scaling
    // alone would push it to the lower right, out of its room.
    painter.translate(card.center());
    painter.scale(scale(), scale());
    painter.translate(-card.center());
    painter.setPen(QPen(Look::withAlpha(Look::primary(palette()), strokeOpacity()), 1));
    painter.setBrush(Look::withAlpha(Look::controlBackground(palette()), fillOpacity()));
    // Half a point inwards keeps the one-point outline inside the card and, unscaled, on whole
    // pixels.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), Look::boxRadius, Look::boxRadius);

    const QRectF inner = card.adjusted(padding, padding, -padding, -padding);
    const QRectF iconArea(inner.topLeft(), QSizeF(featureIconSide, featureIconSide));
    if (useCustomIcon) {
        // The pointer icon gets the full 32-point area and iconSize plays no part; a symbol of 24
        // is centred there with 4 points left on each side.
        ScreenPointerIcon::draw(painter, iconArea, iconColor(palette()));
    } else {
        const double side = iconSize;
        SymbolIcon::draw(painter, icon,
                         QRectF(iconArea.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                         iconColor(palette()));
    }
    double y = iconArea.bottom() + spacing;
    painter.setFont(titleFont());
    painter.setPen(Look::primary(palette()));
    const double titleHeight = QFontMetricsF(titleFont()).height();
    painter.drawText(QRectF(inner.left(), y, inner.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     title);
    y += titleHeight + spacing;
    QTextLayout layout(description, descriptionFont());
    painter.setPen(Look::secondary(palette()));
    // The lines already hold their own vertical positions from wrapped(), so they share one origin
    // and y stays put.
    for (const QTextLine& line : wrapped(layout, inner.width()))
        line.draw(&painter, QPointF(inner.left(), y));
}
