/*
 * Answers for a table cell that is gone with fixed values; only the window and the parent come
 * from the table's interface. That interface is held as a bare pointer and not owned, so it must
 * outlive this object.
 */
#include "ui/GoneCellAccessible.h"

GoneCellAccessible::GoneCellAccessible(QAccessibleInterface* table)
    : list(table) {}

bool GoneCellAccessible::isValid() const {
    return false;
}

QWindow* GoneCellAccessible::window() const {
    return list->window();
}

QAccessibleInterface* GoneCellAccessible::parent() const {
    return list;
}

QString GoneCellAccessible::text(QAccessible::Text) const {
    return {};
}

QAccessible::Role GoneCellAccessible::role() const {
    // Not a cell's role: Qt's tables take any child of that role for a cell of their own.
    return QAccessible::NoRole;
}

QAccessible::State GoneCellAccessible::state() const {
    QAccessible::State state;
    state.invisible = true;
    return state;
}

// The cell interface is the second base class and lies at another address than the first, so the
// cast to it must come before the pointer turns into void*.
void* GoneCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                   : nullptr;
}

bool GoneCellAccessible::isSelected() const {
    return false;
}

QList<QAccessibleInterface*> GoneCellAccessible::columnHeaderCells() const {
    return {};
}

QList<QAccessibleInterface*> GoneCellAccessible::rowHeaderCells() const {
    return {};
}

int GoneCellAccessible::columnIndex() const {
    return -1;
}

int GoneCellAccessible::rowIndex() const {
    return -1;
}

int GoneCellAccessible::columnExtent() const {
    return 0;
}

int GoneCellAccessible::rowExtent() const {
    return 0;
}

QAccessibleInterface* GoneCellAccessible::table() const {
    return list;
}
