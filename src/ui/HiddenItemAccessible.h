#pragma once

#include <QAccessibleInterface>

class ItemViewAccessible;

// A row (or a table's cell) of a list that is not on screen, as a screen reader is told of it: its text
// and check state, hidden, with no place on the screen. It lives as long as its list's interface.
class HiddenItemAccessible : public QAccessibleInterface {
public:
    HiddenItemAccessible(const ItemViewAccessible& list, int number);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    const ItemViewAccessible& list;
    const int number;
};
