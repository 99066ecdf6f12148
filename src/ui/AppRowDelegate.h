#pragma once

#include <QStyledItemDelegate>

// Draws an application row: the tick box of a checkable row, the icon (a placeholder when there is
// none) and the name, cut short at the end; a hovered row of the monitored list is filled.
class AppRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int iconSide = 20;
    static constexpr int checkSide = 14;
    static constexpr int verticalMargin = 4;
    static constexpr int horizontalMargin = 8;
    static constexpr int spacing = 8;

    // Rows of the monitored list light up under the pointer.
    explicit AppRowDelegate(bool highlightsHover, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Clicks belong to the view: a row toggles as a whole, never through a tick box of its own.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }

private:
    bool highlightsHover;
};
