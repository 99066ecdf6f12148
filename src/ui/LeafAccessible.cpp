/*
 * Answers for an element without object, children or place on screen, so that a subclass has only
 * its validity, parent, text, role and state to supply.
 */
#include "ui/LeafAccessible.h"

#include <QRect>

QObject* LeafAccessible::object() const {
    return nullptr;
}

QAccessibleInterface* LeafAccessible::child(int) const {
    return nullptr;
}

int LeafAccessible::childCount() const {
    return 0;
}

int LeafAccessible::indexOfChild(const QAccessibleInterface*) const {
    return -1;
}

QAccessibleInterface* LeafAccessible::childAt(int, int) const {
    return nullptr;
}

void LeafAccessible::setText(QAccessible::Text, const QString&) {}

// Nowhere on the screen.
QRect LeafAccessible::rect() const {
    return {};
}
