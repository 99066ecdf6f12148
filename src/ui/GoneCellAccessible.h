#pragma once

#include "ui/LeafAccessible.h"

// What a list or table tells of a cell asked for by a row and column it no longer has: nothing selected,
// no text, no place. Qt 6.4's AT-SPI bridge reads several answers of a cell it asked a table for without
// checking that there is one, so a table has this one to give in place of none.
class GoneCellAccessible : public LeafAccessible, public QAccessibleTableCellInterface {
public:
    explicit GoneCellAccessible(QAccessibleInterface* table);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

private:
    QAccessibleInterface* const list;
};
