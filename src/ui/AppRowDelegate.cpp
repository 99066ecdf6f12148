/*
 * Draws an application row in layers: the hover fill, the focus outline, then tick box, icon and
 * name from left to right. paint() carries a running x along the row, and the parts it lays out
 * move it on. The row's content comes from the model's roles, so one delegate serves checkable and
 * plain lists.
 */
#include "ui/AppRowDelegate.h"

#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QPainter>

AppRowDelegate::AppRowDelegate(const AppRowMetrics& metrics, bool highlightsHover, QObject* parent)
    : QStyledItemDelegate(parent)
    , metrics(metrics)
    , highlightsHover(highlightsHover) {}

QSize AppRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The tallest part sets the height: with the default metrics and a font 17 high, 20 for the
    // icon plus 4 above and 4 below gives 28. The index is not used, so AppListView can measure a
    // row with an empty one.
    const int content = std::max({iconSide, metrics.checkSide, option.fontMetrics.height()});
    return {option.rect.width(), content + metrics.padding.top() + metrics.padding.bottom()};
}

void AppRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QRectF row = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (highlightsHover && (option.state & QStyle::State_MouseOver))
        Look::fillRounded(*painter, row, Look::rowRadius, Look::controlBackground(palette));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Look::accent(palette), 1.5));
        painter->setBrush(Qt::NoBrush);
        // The outline's centre lies 1.5 inside the row and its pen reaches 0.75 outward, so the
        // stroke stays within the row.
        painter->drawRoundedRect(row.adjusted(1, 1, -1, -1), Look::rowRadius, Look::rowRadius);
    }

    // With the default metrics and a row starting at 0, the tick box is at 8, the icon at 30 and
    // the name at 58; without a tick box the icon is at 8 and the name at 36.
    int x = option.rect.left() + metrics.padding.left();
    const int middle = option.rect.center().y();
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        const bool ticked = check.value<Qt::CheckState>() == Qt::Checked;
        const int side = metrics.checkSide;
        SymbolIcon::draw(*painter,
                         ticked ? SymbolIcon::Symbol::checkmarkSquareFill : SymbolIcon::Symbol::square,
                         QRectF(x, middle - side / 2.0, side, side),
                         ticked ? Look::accent(palette) : Look::secondary(palette));
        x += side + metrics.spacing;
    }

    const QRect iconRect(x, middle - iconSide / 2, iconSide, iconSide);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
        icon.paint(painter, iconRect);
    else if (metrics.iconPlaceholder)
        SymbolIcon::draw(*painter, SymbolIcon::Symbol::appFill, iconRect, Look::secondary(palette));
    // The icon's room is kept without an icon too, so every name lines up.
    x += iconSide + metrics.spacing;

    const QRect textRect(x, option.rect.top(), option.rect.right() - metrics.padding.right() - x,
                         option.rect.height());
    const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRect.width());
    painter->setPen(Look::primary(palette));
    // The name was cut to fit by this font's metrics, so it has to be drawn in the same font.
    painter->setFont(option.font);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    painter->restore();
}
