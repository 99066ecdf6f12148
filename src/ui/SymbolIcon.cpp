#include "ui/SymbolIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

using Symbol = SymbolIcon::Symbol;

QPainterPath roundedSquare(const QRectF& rect, double inset) {
    const QRectF square = rect.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    const double radius = square.width() * 0.22;
    path.addRoundedRect(square, radius, radius);
    return path;
}

QPainterPath checkmark(const QRectF& rect) {
    QPainterPath path;
    path.moveTo(rect.left() + 0.27 * rect.width(), rect.top() + 0.52 * rect.height());
    path.lineTo(rect.left() + 0.44 * rect.width(), rect.top() + 0.69 * rect.height());
    path.lineTo(rect.left() + 0.74 * rect.width(), rect.top() + 0.33 * rect.height());
    return path;
}

QPen line(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Strokes the mark with nothing, so the filled shape under it shows a hole.
void cutOut(QPainter& painter, const QPainterPath& mark, double width) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.strokePath(mark, line(Qt::black, width));
    painter.restore();
}

void drawInto(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    const QRectF box(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const double stroke = std::max(1.0, side / 11);
    switch (symbol) {
    case Symbol::magnifyingGlass: {
        const QRectF lens(box.left() + 0.12 * side, box.top() + 0.12 * side, 0.56 * side, 0.56 * side);
        painter.setPen(line(color, stroke));
        painter.drawEllipse(lens);
        painter.drawLine(lens.center() + QPointF(0.2 * side, 0.2 * side),
                         box.bottomRight() - QPointF(0.12 * side, 0.12 * side));
        return;
    }
    case Symbol::xmarkCircleFill: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box.adjusted(0.06 * side, 0.06 * side, -0.06 * side, -0.06 * side));
        QPainterPath cross;
        const double a = 0.34 * side;
        cross.moveTo(box.topLeft() + QPointF(a, a));
        cross.lineTo(box.bottomRight() - QPointF(a, a));
        cross.moveTo(box.topRight() + QPointF(-a, a));
        cross.lineTo(box.bottomLeft() + QPointF(a, -a));
        cutOut(painter, cross, stroke * 1.2);
        return;
    }
    case Symbol::checkmarkSquareFill:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(roundedSquare(box, 0.08 * side));
        cutOut(painter, checkmark(box), stroke * 1.4);
        return;
    case Symbol::square:
        painter.setPen(line(color, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedSquare(box, 0.08 * side + stroke / 2));
        return;
    case Symbol::appFill:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(roundedSquare(box, 0.04 * side));
        return;
    case Symbol::appBadgeCheckmark: {
        painter.setPen(line(color, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedSquare(QRectF(box.topLeft(), box.size() * 0.86), 0.04 * side + stroke / 2));
        const QRectF badge(box.left() + 0.5 * side, box.top() + 0.5 * side, 0.5 * side, 0.5 * side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(badge);
        cutOut(painter, checkmark(badge), stroke);
        return;
    }
    }
}

class SymbolEngine : public QIconEngine {
public:
    SymbolEngine(Symbol symbol, const QColor& color)
        : symbol(symbol)
        , color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), QIcon::Normal, QIcon::Off, dpr));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcon::draw(painter, symbol, QRectF(QPointF(), QSizeF(size)), color);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SymbolEngine(symbol, color); }
    QString key() const override { return QStringLiteral("quillmere-symbol"); }

private:
    Symbol symbol;
    QColor color;
};

} // namespace

void SymbolIcon::draw(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color) {
    // Cut-outs clear pixels, so the symbol is drawn on a layer of its own first.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (rect.size() * dpr).toSize().expandedTo(QSize(1, 1));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter canvas(&layer);
        canvas.setRenderHint(QPainter::Antialiasing);
        drawInto(canvas, symbol, QRectF(QPointF(), rect.size()), color);
    }
    painter.drawImage(rect, layer);
}

QIcon SymbolIcon::icon(Symbol symbol, const QColor& color) {
    return QIcon(new SymbolEngine(symbol, color));
}
