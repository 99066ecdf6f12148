/*
 * Wraps the accessibility interface Qt makes for an item view. Most questions go straight to Qt's
 * interface, but while the view is not visible its children are counted from the model and stood
 * in for by lightweight items made on demand. Those items are remembered by child number, so
 * asking for a child and asking for its number agree. A table's own interface is handed out
 * through a bounded wrapper.
 */
#include "ui/ItemViewAccessible.h"

#include "ui/BoundedTableInterface.h"
#include "ui/HiddenItemAccessible.h"

#include <QAbstractItemView>
#include <QListView>
#include <QTableView>

// Inside the initialisers qt means the parameter, so none of them depends on the member being set
// first. The id is kept because the destructor releases Qt's interface through it.
ItemViewAccessible::ItemViewAccessible(QAbstractItemView* view, QAccessibleInterface* qt)
    : list(view)
    , qt(qt)
    , qtId(QAccessible::uniqueId(qt))
    , table(qt->tableInterface() ? std::make_unique<BoundedTableInterface>(this, qt->tableInterface())
                                 : nullptr) {}

// The hidden rows and Qt's interface are registered in Qt's accessibility cache, so they are
// deleted by id. A plain delete would leave the cache pointing at freed memory.
ItemViewAccessible::~ItemViewAccessible() {
    for (const QAccessible::Id id : std::as_const(hiddenRows))
        QAccessible::deleteAccessibleInterface(id);
    QAccessible::deleteAccessibleInterface(qtId);
}

bool ItemViewAccessible::isValid() const {
    return qt->isValid();
}

QObject* ItemViewAccessible::object() const {
    return qt->object();
}

QWindow* ItemViewAccessible::window() const {
    return qt->window();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
ItemViewAccessible::relations(QAccessible::Relation match) const {
    return qt->relations(match);
}

QAccessibleInterface* ItemViewAccessible::focusChild() const {
    return rowsHidden() ? nullptr : qt->focusChild();
}

QAccessibleInterface* ItemViewAccessible::childAt(int x, int y) const {
    return rowsHidden() ? nullptr : qt->childAt(x, y);
}

QAccessibleInterface* ItemViewAccessible::parent() const {
    return qt->parent();
}

QString ItemViewAccessible::text(QAccessible::Text kind) const {
    return qt->text(kind);
}

void ItemViewAccessible::setText(QAccessible::Text kind, const QString& text) {
    qt->setText(kind, text);
}

QRect ItemViewAccessible::rect() const {
    return qt->rect();
}

QAccessible::Role ItemViewAccessible::role() const {
    return qt->role();
}

QAccessible::State ItemViewAccessible::state() const {
    return qt->state();
}

void* ItemViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Qt's table keeps its cells in step with the model through its table interface, hidden or not.
    if (type == QAccessible::TableInterface && table)
        return static_cast<QAccessibleTableInterface*>(table.get());
    return qt->interface_cast(type);
}

QAbstractItemView* ItemViewAccessible::view() const {
    return list;
}

bool ItemViewAccessible::rowsHidden() const {
    // False also when a parent is hidden, as on a tab page that is not current, but still true for
    // a view merely covered by another window.
    return !list->isVisible();
}

int ItemViewAccessible::headerPlaces() const {
    // A table has one extra row and one extra column of headers; other views count none.
    return qobject_cast<const QTableView*>(list) ? 1 : 0;
}

int ItemViewAccessible::hiddenRowCount() const {
    const QAbstractItemModel* model = list->model();
    if (!model) return 0;
    const QModelIndex root = list->rootIndex();
    const int headers = headerPlaces();
    if (headers == 0) return model->rowCount(root);
    // Headers and the corner count too: 3 rows and 2 columns give (3 + 1) * (2 + 1) = 12 children.
    return (model->rowCount(root) + headers) * (model->columnCount(root) + headers);
}

int ItemViewAccessible::childCount() const {
    return rowsHidden() ? hiddenRowCount() : qt->childCount();
}

// Undoes the row-by-row numbering of a table. With 2 columns, child 5 gives row 5 / 3 - 1 = 0 and
// column 5 % 3 - 1 = 1, while child 3 gives column -1, a row header, and so an invalid index.
QModelIndex ItemViewAccessible::itemAt(int child) const {
    const QAbstractItemModel* model = list->model();
    if (!model || child < 0 || child >= hiddenRowCount()) return {};
    const QModelIndex root = list->rootIndex();
    const int headers = headerPlaces();
    if (headers == 0) {
        const auto* listView = qobject_cast<const QListView*>(list);
        return model->index(child, listView ? listView->modelColumn() : 0, root);
    }
    const int columns = model->columnCount(root) + headers;
    const int row = child / columns - headers;
    const int column = child % columns - headers;
    return row < 0 || column < 0 ? QModelIndex() : model->index(row, column, root);
}

QAccessibleInterface* ItemViewAccessible::child(int index) const {
    // Qt makes a header's cell for any number past a table's cells, and warns of one past a list's.
    if (index < 0 || index >= childCount()) return nullptr;
    if (!rowsHidden()) return qt->child(index);
    // The same number yields the same interface each time, so a row is registered only once.
    if (const auto known = hiddenRows.constFind(index); known != hiddenRows.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* row = new HiddenItemAccessible(*this, index);
    hiddenRows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

bool ItemViewAccessible::isItem(const QAccessibleInterface& child) const {
    switch (child.role()) {
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::ColumnHeader:
    case QAccessible::RowHeader:
        return true;
    // Qt numbers any pane as a table's corner button, the first child.
    case QAccessible::Pane:
        return headerPlaces() > 0;
    default:
        return false;
    }
}

int ItemViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Qt lists only a view's rows, headers and a table's corner, and warns of any other child.
    if (!child || !isItem(*child) || (table && table->isGoneCell(child))) return -1;
    // Looked up even when the view is visible, since a row handed out while it was hidden may
    // still be asked about, and Qt's interface did not make it.
    const int hidden = hiddenRows.key(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)), -1);
    return hidden >= 0 ? hidden : qt->indexOfChild(child);
}
