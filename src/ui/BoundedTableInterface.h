#pragma once

#include <QAccessible>
#include <QAccessibleInterface>

// Qt's table interface of a list or table, answering a cell asked for outside its rows and columns with a
// GoneCellAccessible instead of none: Qt 6.4's AT-SPI bridge asks a table for a cell at a reader's row
// and column and reads the answer without checking for none, so a reader asking whether a row that went
// is selected would bring the program down. Everything else is Qt's answer.
class BoundedTableInterface : public QAccessibleTableInterface {
public:
    // `list` is the interface screen readers are given for the view, `qt` Qt's table interface for it.
    BoundedTableInterface(QAccessibleInterface* list, QAccessibleTableInterface* qt);
    ~BoundedTableInterface() override;

    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // Whether that is the cell given for places outside the table.
    bool isGoneCell(const QAccessibleInterface* cell) const;

private:
    QAccessibleInterface* goneCell() const;

    QAccessibleInterface* const list;
    QAccessibleTableInterface* const qt;
    // Registered with Qt's cache once made, which deletes it at exit if this one has not.
    mutable QAccessible::Id goneCellId = 0;
};
