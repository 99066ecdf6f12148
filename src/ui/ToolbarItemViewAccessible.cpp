/*
 * Gives Qt's accessibility layer its own interface for toolbar buttons. The button's constructor
 * installs the factory, and state and actions are read from the live widget at each query, so
 * nothing here needs updating.
 */
#include "ui/ToolbarItemViewAccessible.h"

#include "ui/ToolbarItemView.h"

namespace {
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // The name check is what makes the cast below valid; null lets Qt try its other factories.
    if (className != QLatin1String("ToolbarItemView")) return nullptr;
    return new ToolbarItemViewAccessible(static_cast<ToolbarItemView*>(object));
}
} // namespace

ToolbarItemViewAccessible::ToolbarItemViewAccessible(ToolbarItemView* item)
    : QAccessibleWidget(item, QAccessible::Button) {}

void ToolbarItemViewAccessible::installFactory() {
    // A static local is initialised once, so later buttons do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

ToolbarItemView* ToolbarItemViewAccessible::item() const {
    return static_cast<ToolbarItemView*>(widget());
}

QAccessible::State ToolbarItemViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = item()->isSelected();
    return state;
}

QStringList ToolbarItemViewAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (item()->isEnabled()) names.prepend(pressAction());
    return names;
}

void ToolbarItemViewAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction() && item()->isEnabled()) return item()->click();
    QAccessibleWidget::doAction(actionName);
}
