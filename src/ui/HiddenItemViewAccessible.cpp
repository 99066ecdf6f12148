/*
 * Gives a hidden list or table one child per row or cell, made on first request. Each child is
 * registered with Qt and remembered by number, so a repeated question gets the same interface.
 */
#include "ui/HiddenItemViewAccessible.h"

#include "ui/HiddenItemAccessible.h"

#include <QAbstractItemView>
#include <QListView>
#include <QTableView>

namespace {
QAccessible::Role roleOf(const QAbstractItemView* view) {
    return qobject_cast<const QTableView*>(view) ? QAccessible::Table : QAccessible::List;
}
} // namespace

HiddenItemViewAccessible::HiddenItemViewAccessible(QAbstractItemView* view)
    : QAccessibleWidget(view, roleOf(view)) {}

// The rows hold a reference to this object, so they are deleted with it.
HiddenItemViewAccessible::~HiddenItemViewAccessible() {
    for (const QAccessible::Id id : std::as_const(rows))
        QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemView* HiddenItemViewAccessible::view() const {
    return static_cast<QAbstractItemView*>(widget());
}

int HiddenItemViewAccessible::headerPlaces() const {
    return role() == QAccessible::Table ? 1 : 0;
}

int HiddenItemViewAccessible::childCount() const {
    const QAbstractItemModel* model = view()->model();
    if (!model) return 0;
    const QModelIndex root = view()->rootIndex();
    const int headers = headerPlaces();
    if (role() == QAccessible::List) return model->rowCount(root);
    return (model->rowCount(root) + headers) * (model->columnCount(root) + headers);
}

QModelIndex HiddenItemViewAccessible::itemAt(int child) const {
    const QAbstractItemModel* model = view()->model();
    if (!model || child < 0 || child >= childCount()) return {};
    const QModelIndex root = view()->rootIndex();
    if (role() == QAccessible::List) {
        const auto* list = qobject_cast<const QListView*>(view());
        return model->index(child, list ? list->modelColumn() : 0, root);
    }
    const int headers = headerPlaces();
    const int columns = model->columnCount(root) + headers;
    // With 2 rows and 3 columns there are 3 * 4 = 12 places. Child 5 gives row 5 / 4 - 1 = 0 and
    // column 5 % 4 - 1 = 0, the first cell; child 4 gives column -1, a header's place.
    const int row = child / columns - headers;
    const int column = child % columns - headers;
    return row < 0 || column < 0 ? QModelIndex() : model->index(row, column, root);
}

QAccessibleInterface* HiddenItemViewAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto known = rows.constFind(index); known != rows.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* row = new HiddenItemAccessible(*this, index);
    // Registering hands the interface to Qt's cache, so only its id is kept here.
    rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int HiddenItemViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Searches by value; an interface that is not among the rows gives -1.
    return rows.key(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)), -1);
}

QAccessibleInterface* HiddenItemViewAccessible::childAt(int, int) const {
    return nullptr;
}
