#include "ui/ItemViewAccessibility.h"

#include "ui/ItemViewAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace {
// The view whose interface Qt is being asked for from inside the factory.
QObject* askingQtFor = nullptr;
} // namespace

void ItemViewAccessibility::install() {
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* ItemViewAccessibility::makeInterface(const QString&, QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view || object == askingQtFor) return nullptr;
    // Asked again with this factory standing aside, Qt makes and caches its own interface; the one
    // returned here then takes the view's place in the cache and owns Qt's.
    askingQtFor = object;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(view);
    askingQtFor = nullptr;
    return qt ? new ItemViewAccessible(view, qt) : nullptr;
}
