#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>

class QAbstractItemView;

// What a screen reader is told of a list or table while it is not on screen (in a pane or step not
// shown, or a combo box's closed popup): the view and its rows, all hidden. Qt's own interface judges a
// row shown when it lies within the view's rectangle, which a hidden view still has, so it would report
// every row of every hidden list as showing. The rows are numbered as Qt numbers them, so that what a
// hidden view reports of a row (its selection, say) finds one.
class HiddenItemViewAccessible : public QAccessibleWidget {
public:
    explicit HiddenItemViewAccessible(QAbstractItemView* view);
    ~HiddenItemViewAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The model's item at a child's number; none for a header's place or a number past the end.
    QModelIndex itemAt(int child) const;
    QAbstractItemView* view() const;

private:
    // Qt numbers a table's cells with places for its headers: a row above them and a column before.
    int headerPlaces() const;

    mutable QHash<int, QAccessible::Id> rows;
};
