#include "ui/ReachableEvents.h"

#include "platform/common/AccessibilityBusFollower.h"

#include <QAccessible>

namespace {
bool listedByParent(QAccessibleEvent* event) {
    QAccessibleInterface* const element = event->accessibleInterface();
    if (!element || !element->isValid()) return true;
    QAccessibleInterface* const parent = element->parent();
    // A parent being torn down is asked nothing.
    if (!parent || !parent->isValid()) return true;
    // Where a reader asks the element it stands, the parent must list it: a hidden list lists stand-ins
    // for the rows Qt numbers.
    const int index = parent->indexOfChild(element);
    return index >= 0 && parent->child(index) == element;
}
} // namespace

void ReachableEvents::install() {
    static const bool installed = [] {
        QAccessible::installUpdateHandler(&ReachableEvents::update);
        return true;
    }();
    Q_UNUSED(installed);
}

void ReachableEvents::update(QAccessibleEvent* event) {
    switch (event->type()) {
    // Qt has already given it to the table, before this handler; the bridge sends nothing for it, and
    // handing it on would have Qt give it to the table twice.
    case QAccessible::TableModelChanged:
        return;
    // What is going may have left its parent already, and a reader must hear that it went.
    case QAccessible::ObjectDestroyed:
        break;
    default:
        if (!listedByParent(event)) return;
    }
    AccessibilityBusFollower::send(event);
}
