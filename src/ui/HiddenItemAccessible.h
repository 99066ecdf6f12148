#pragma once

#include "ui/LeafAccessible.h"

class ItemViewAccessible;

// A row (or a table's cell) of a list that is not on screen, as a screen reader is told of it: its text
// and check state, hidden, with no place on the screen. It lives as long as its list's interface.
class HiddenItemAccessible : public LeafAccessible {
public:
    HiddenItemAccessible(const ItemViewAccessible& list, int number);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    const ItemViewAccessible& list;
    const int number;
};
