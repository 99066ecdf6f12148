/*
 * Passes a reader's questions and commands about a table on to Qt's interface, save for cellAt,
 * which keeps places outside the table from reaching Qt and answers them with the gone cell. One
 * such cell serves them all: goneCell makes it at the first need and keeps its id, isGoneCell
 * compares against it, and the destructor removes it.
 */
#include "ui/BoundedTableInterface.h"

#include "ui/GoneCellAccessible.h"

BoundedTableInterface::BoundedTableInterface(QAccessibleInterface* list, QAccessibleTableInterface* qt)
    : list(list)
    , qt(qt) {}

BoundedTableInterface::~BoundedTableInterface() {
    // Zero means that no gone cell was made. A registered one belongs to Qt's cache, so it goes by
    // its id and not by delete.
    if (goneCellId) QAccessible::deleteAccessibleInterface(goneCellId);
}

QAccessibleInterface* BoundedTableInterface::caption() const {
    return qt->caption();
}

QAccessibleInterface* BoundedTableInterface::summary() const {
    return qt->summary();
}

QAccessibleInterface* BoundedTableInterface::cellAt(int row, int column) const {
    // Places count from 0: with 3 rows, row 3 is already outside. The counts are asked for on each
    // call, as rows may have gone since the reader counted.
    const bool inside = row >= 0 && column >= 0 && row < qt->rowCount() && column < qt->columnCount();
    QAccessibleInterface* cell = inside ? qt->cellAt(row, column) : nullptr;
    // A place inside for which Qt has no cell gets the gone cell too.
    return cell ? cell : goneCell();
}

int BoundedTableInterface::selectedCellCount() const {
    return qt->selectedCellCount();
}

QList<QAccessibleInterface*> BoundedTableInterface::selectedCells() const {
    return qt->selectedCells();
}

QString BoundedTableInterface::columnDescription(int column) const {
    return qt->columnDescription(column);
}

QString BoundedTableInterface::rowDescription(int row) const {
    return qt->rowDescription(row);
}

int BoundedTableInterface::selectedColumnCount() const {
    return qt->selectedColumnCount();
}

int BoundedTableInterface::selectedRowCount() const {
    return qt->selectedRowCount();
}

int BoundedTableInterface::columnCount() const {
    return qt->columnCount();
}

int BoundedTableInterface::rowCount() const {
    return qt->rowCount();
}

QList<int> BoundedTableInterface::selectedColumns() const {
    return qt->selectedColumns();
}

QList<int> BoundedTableInterface::selectedRows() const {
    return qt->selectedRows();
}

bool BoundedTableInterface::isColumnSelected(int column) const {
    return qt->isColumnSelected(column);
}

bool BoundedTableInterface::isRowSelected(int row) const {
    return qt->isRowSelected(row);
}

bool BoundedTableInterface::selectRow(int row) {
    return qt->selectRow(row);
}

bool BoundedTableInterface::selectColumn(int column) {
    return qt->selectColumn(column);
}

bool BoundedTableInterface::unselectRow(int row) {
    return qt->unselectRow(row);
}

bool BoundedTableInterface::unselectColumn(int column) {
    return qt->unselectColumn(column);
}

void BoundedTableInterface::modelChange(QAccessibleTableModelChangeEvent* event) {
    qt->modelChange(event);
}

bool BoundedTableInterface::isGoneCell(const QAccessibleInterface* cell) const {
    // Without the test of the id, a null cell would match while no gone cell exists.
    return goneCellId && cell == QAccessible::accessibleInterface(goneCellId);
}

QAccessibleInterface* BoundedTableInterface::goneCell() const {
    if (!goneCellId) goneCellId = QAccessible::registerAccessibleInterface(new GoneCellAccessible(list));
    return QAccessible::accessibleInterface(goneCellId);
}
