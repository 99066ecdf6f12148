#include "ui/AppRowDelegate.h"

#include "ui/SymbolIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
QColor secondary(const QPalette& palette) {
    return palette.color(QPalette::PlaceholderText);
}
} // namespace

AppRowDelegate::AppRowDelegate(bool highlightsHover, QObject* parent)
    : QStyledItemDelegate(parent)
    , highlightsHover(highlightsHover) {}

QSize AppRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int content = std::max(iconSide, option.fontMetrics.height());
    return {option.rect.width(), content + 2 * verticalMargin};
}

void AppRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QRectF row = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (highlightsHover && (option.state & QStyle::State_MouseOver)) {
        QPainterPath background;
        background.addRoundedRect(row, 4, 4);
        painter->fillPath(background, palette.color(QPalette::Base));
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.color(QPalette::Highlight), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(row.adjusted(1, 1, -1, -1), 4, 4);
    }

    int x = option.rect.left() + horizontalMargin;
    const int middle = option.rect.center().y();
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        const bool ticked = check.value<Qt::CheckState>() == Qt::Checked;
        SymbolIcon::draw(*painter,
                         ticked ? SymbolIcon::Symbol::checkmarkSquareFill : SymbolIcon::Symbol::square,
                         QRectF(x, middle - checkSide / 2.0, checkSide, checkSide),
                         ticked ? palette.color(QPalette::Highlight) : secondary(palette));
        x += checkSide + spacing;
    }

    const QRect iconRect(x, middle - iconSide / 2, iconSide, iconSide);
    if (const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>(); !icon.isNull())
        icon.paint(painter, iconRect);
    else
        SymbolIcon::draw(*painter, SymbolIcon::Symbol::appFill, iconRect, secondary(palette));
    x += iconSide + spacing;

    const QRect textRect(x, option.rect.top(), option.rect.right() - horizontalMargin - x,
                         option.rect.height());
    const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRect.width());
    painter->setPen(palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    painter->restore();
}
