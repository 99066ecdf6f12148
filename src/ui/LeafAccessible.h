#pragma once

#include <QAccessibleInterface>

// An element a screen reader is told of that stands for no widget of its own and has no children: a row
// of a list not on screen, or a cell that is gone.
class LeafAccessible : public QAccessibleInterface {
public:
    QObject* object() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
};
