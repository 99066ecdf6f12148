#include "ui/ItemViewAccessibility.h"

#include "ui/HiddenItemViewAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>

namespace {
// On a view: whether the interface Qt holds for it was made for the view shown; unset while it has none.
constexpr char madeShownProperty[] = "quillmere.accessibleMadeShown";
} // namespace

ItemViewAccessibility& ItemViewAccessibility::shared() {
    static ItemViewAccessibility instance;
    return instance;
}

void ItemViewAccessibility::install() {
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* ItemViewAccessibility::makeInterface(const QString&, QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view) return nullptr;
    shared().track(view);
    // A shown view: Qt's interface, asked for again under the view's base class names.
    return view->isVisible() ? nullptr : new HiddenItemViewAccessible(view);
}

void ItemViewAccessibility::track(QAbstractItemView* view) {
    // Installing it again only moves it to the front.
    view->installEventFilter(this);
    view->setProperty(madeShownProperty, view->isVisible());
}

bool ItemViewAccessibility::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    auto* view = static_cast<QAbstractItemView*>(watched);
    const QVariant madeShown = view->property(madeShownProperty);
    // A minimised window's views stay visible to Qt, and their rows keep their interface.
    if (!madeShown.isValid() || madeShown.toBool() == view->isVisible()) return false;
    view->setProperty(madeShownProperty, QVariant());
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(view)));
    return false;
}
