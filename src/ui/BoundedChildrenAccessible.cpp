#include "ui/BoundedChildrenAccessible.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QScrollBar>

namespace {
// A scroll area's children: its viewport, the holders of its two scroll bars and its corner widget, shown
// or not. Qt lists a scroll bar's holder only while it shows, so one that showed for a moment as a pane
// was laid out would have told a reader it was showing, and been out of the list when it hid.
QWidgetList scrollAreaChildren(const QAbstractScrollArea& area) {
    QWidgetList children;
    for (QWidget* child : {area.viewport(), area.horizontalScrollBar()->parentWidget(),
                           area.verticalScrollBar()->parentWidget(), area.cornerWidget()})
        if (child && child != &area) children << child;
    return children;
}
} // namespace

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

const QAbstractScrollArea* BoundedChildrenAccessible::scrollArea() const {
    return qobject_cast<const QAbstractScrollArea*>(qt->object());
}

QAccessibleInterface* BoundedChildrenAccessible::child(int index) const {
    if (const QAbstractScrollArea* area = scrollArea())
        return QAccessible::queryAccessibleInterface(scrollAreaChildren(*area).value(index));
    // Qt builds the list afresh for the count as for the child, on this thread, so the two agree.
    if (index < 0 || index >= qt->childCount()) return nullptr;
    return qt->child(index);
}

int BoundedChildrenAccessible::childCount() const {
    if (const QAbstractScrollArea* area = scrollArea()) return int(scrollAreaChildren(*area).size());
    return qt->childCount();
}

int BoundedChildrenAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Qt's menus ask a child for its role before anything else.
    if (!child) return -1;
    if (const QAbstractScrollArea* area = scrollArea()) {
        const auto* widget = qobject_cast<const QWidget*>(child->object());
        return widget ? int(scrollAreaChildren(*area).indexOf(widget)) : -1;
    }
    return qt->indexOfChild(child);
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
