#pragma once

#include <QAccessibleInterface>
#include <QHash>
#include <QModelIndex>
#include <memory>

class BoundedTableInterface;
class QAbstractItemView;

// What a screen reader is told of a list or table: Qt's own interface while the view is on screen, and
// the view's rows, all hidden, while it is not (in a pane or step not shown, or a combo box's closed
// popup). Qt's interface judges a row shown when it lies within the view's rectangle, which a hidden view
// still has, so it would report every row of every hidden list as showing. The view keeps this one
// interface for its life: a screen reader knows an object by its interface's id, and one it has found
// must stay valid when its pane is shown. Hidden rows are numbered as Qt numbers them, so that what a
// hidden view reports of a row (its selection, say) finds one.
class ItemViewAccessible : public QAccessibleInterface {
public:
    // Takes over `qt`, the interface Qt made for the view.
    ItemViewAccessible(QAbstractItemView* view, QAccessibleInterface* qt);
    ~ItemViewAccessible() override;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The model's item at a child's number; none for a header's place or a number past the end.
    QModelIndex itemAt(int child) const;
    QAbstractItemView* view() const;

private:
    // A row, a header or a table's corner: what the view lists, and not a widget of its own such as its
    // viewport or the holders of its scroll bars.
    bool isItem(const QAccessibleInterface& child) const;
    // Whether the rows are told as hidden ones: the view is not on screen.
    bool rowsHidden() const;
    // Qt numbers a table's cells with places for its headers: a row above them and a column before.
    int headerPlaces() const;
    int hiddenRowCount() const;

    QAbstractItemView* const list;
    // Registered with Qt's cache, which deletes it at exit if this one has not.
    QAccessibleInterface* const qt;
    const QAccessible::Id qtId;
    // Qt's table interface, bounded.
    const std::unique_ptr<BoundedTableInterface> table;
    mutable QHash<int, QAccessible::Id> hiddenRows;
};
