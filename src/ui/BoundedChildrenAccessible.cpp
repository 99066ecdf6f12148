#include "ui/BoundedChildrenAccessible.h"

#include <QColor>

BoundedChildrenAccessible::BoundedChildrenAccessible(QAccessibleInterface* qt)
    : qt(qt)
    , qtId(QAccessible::uniqueId(qt)) {}

BoundedChildrenAccessible::~BoundedChildrenAccessible() {
    QAccessible::deleteAccessibleInterface(qtId);
}

bool BoundedChildrenAccessible::isValid() const {
    return qt->isValid();
}

QObject* BoundedChildrenAccessible::object() const {
    return qt->object();
}

QWindow* BoundedChildrenAccessible::window() const {
    return qt->window();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
BoundedChildrenAccessible::relations(QAccessible::Relation match) const {
    return qt->relations(match);
}

QAccessibleInterface* BoundedChildrenAccessible::focusChild() const {
    return qt->focusChild();
}

QAccessibleInterface* BoundedChildrenAccessible::childAt(int x, int y) const {
    return qt->childAt(x, y);
}

QAccessibleInterface* BoundedChildrenAccessible::parent() const {
    return qt->parent();
}

QAccessibleInterface* BoundedChildrenAccessible::child(int index) const {
    // Qt builds the list afresh for the count as for the child, on this thread, so the two agree.
    if (index < 0 || index >= qt->childCount()) return nullptr;
    return qt->child(index);
}

int BoundedChildrenAccessible::childCount() const {
    return qt->childCount();
}

int BoundedChildrenAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Qt's menus ask a child for its role before anything else.
    return child ? qt->indexOfChild(child) : -1;
}

QString BoundedChildrenAccessible::text(QAccessible::Text kind) const {
    return qt->text(kind);
}

void BoundedChildrenAccessible::setText(QAccessible::Text kind, const QString& text) {
    qt->setText(kind, text);
}

QRect BoundedChildrenAccessible::rect() const {
    return qt->rect();
}

QAccessible::Role BoundedChildrenAccessible::role() const {
    return qt->role();
}

QAccessible::State BoundedChildrenAccessible::state() const {
    return qt->state();
}

QColor BoundedChildrenAccessible::foregroundColor() const {
    return qt->foregroundColor();
}

QColor BoundedChildrenAccessible::backgroundColor() const {
    return qt->backgroundColor();
}

void* BoundedChildrenAccessible::interface_cast(QAccessible::InterfaceType type) {
    return qt->interface_cast(type);
}
