#pragma once

#include <QAccessibleInterface>

class QAbstractScrollArea;

// Qt's own interface for a widget, answering a child's number past its children (or below zero) with none.
// Qt 6.4 reads some of its lists of children at any number it is asked for: a screen reader that counted
// a scroll area's children while its scroll bar showed, and asks for the last one after the bar went,
// would have Qt read past the list and bring the program down. A scroll area lists the holders of its
// scroll bars hidden or not. Everything else is Qt's answer, so a screen reader is told the same roles,
// names and children in the same order.
class BoundedChildrenAccessible : public QAccessibleInterface {
public:
    // Takes over `qt`, the interface Qt made for the widget.
    explicit BoundedChildrenAccessible(QAccessibleInterface* qt);
    ~BoundedChildrenAccessible() override;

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
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    // The scroll area this interface is for; none for a menu.
    const QAbstractScrollArea* scrollArea() const;

    // Registered with Qt's cache, which deletes it at exit if this one has not.
    QAccessibleInterface* const qt;
    const QAccessible::Id qtId;
};
