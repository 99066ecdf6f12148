#include "ui/BoundedChildrenAccessibility.h"

#include "ui/BoundedChildrenAccessible.h"
#include "ui/BoundedTextAccessible.h"

#include <QAccessible>
#include <QLatin1StringView>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// Qt looks for an interface by the object's class and then by each class it derives from, so one of
// these names is reached only when no class below it has an interface of Qt's own (a text edit, a list).
constexpr QLatin1StringView unboundedClasses[] = {
    QLatin1StringView("QScrollArea"),
    QLatin1StringView("QAbstractScrollArea"),
    QLatin1StringView("QMenu"),
    QLatin1StringView("QMenuBar"),
};
// Qt's interface for one-line fields, whose word and sentence questions Qt 6.4 can answer with a hang.
constexpr QLatin1StringView lineEditClass("QLineEdit");
} // namespace

void BoundedChildrenAccessibility::install() {
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* BoundedChildrenAccessibility::makeInterface(const QString& className, QObject* object) {
    const bool lineEdit = className == lineEditClass;
    if (object == standingAsideFor ||
        (!lineEdit && std::find(std::begin(unboundedClasses), std::end(unboundedClasses), className) ==
                          std::end(unboundedClasses)))
        return nullptr;
    // Asked again with this factory standing aside, Qt makes and caches its own interface; the one
    // returned here then takes the object's place in the cache and owns Qt's.
    QObject* const outer = std::exchange(standingAsideFor, object);
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
    standingAsideFor = outer;
    if (!qt) return nullptr;
    return lineEdit ? new BoundedTextAccessible(qt) : new BoundedChildrenAccessible(qt);
}
