/*
 * Describes a menu action to screen readers, reading the action and its menu afresh at each
 * question and keeping only guarded pointers to both. The factory, once registered, picks the
 * actions this applies to and leaves the rest to Qt. Either object may be destroyed first, so
 * isValid has to be asked before the methods that use them.
 */
#include "ui/MenuItemAccessible.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace {
QAccessibleInterface* makeMenuItemInterface(const QString& className, QObject* object) {
    // Qt asks with an object's own class name and then those of its base classes, so a class
    // derived from QAction can get here too.
    if (className != QLatin1String("QAction")) return nullptr;
    auto* action = static_cast<QAction*>(object);
    if (action->shortcut().isEmpty()) return nullptr;
    // An action may also sit in a toolbar or another widget; the first menu found becomes the
    // owner.
    for (QObject* shownIn : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(shownIn)) return new MenuItemAccessible(menu, action);
    return nullptr;
}

// The text without the ampersands that mark a mnemonic ("&&" is one ampersand).
QString withoutMnemonics(QString text) {
    // After a removal the search goes on one place further, which spares the second of a pair: "A
    // && &B" becomes "A & &B", then "A & B".
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && at < text.size(); at = text.indexOf(u'&', at + 1))
        text.remove(at, 1);
    return text;
}
} // namespace

MenuItemAccessible::MenuItemAccessible(QMenu* owner, QAction* action)
    : owner(owner)
    , action(action) {}

void MenuItemAccessible::installFactory() {
    // A local static is initialised once, so later calls register nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(makeMenuItemInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

bool MenuItemAccessible::isValid() const {
    return owner && action;
}

QObject* MenuItemAccessible::object() const {
    return action;
}

QWindow* MenuItemAccessible::window() const {
    return owner ? owner->windowHandle() : nullptr;
}

QAccessibleInterface* MenuItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(owner);
}

QAccessibleInterface* MenuItemAccessible::child(int index) const {
    return index == 0 && action->menu() ? QAccessible::queryAccessibleInterface(action->menu()) : nullptr;
}

int MenuItemAccessible::childCount() const {
    return action->menu() ? 1 : 0;
}

int MenuItemAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && action->menu() && child->object() == action->menu() ? 0 : -1;
}

QAccessibleInterface* MenuItemAccessible::childAt(int x, int y) const {
    QAccessibleInterface* submenu = child(0);
    return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
}

QString MenuItemAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name) return withoutMnemonics(action->text());
    if (kind == QAccessible::Accelerator) return action->shortcut().toString(QKeySequence::NativeText);
    return {};
}

QRect MenuItemAccessible::rect() const {
    // actionGeometry counts from the menu's corner, while a reader expects screen coordinates.
    return owner->actionGeometry(action).translated(owner->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuItemAccessible::role() const {
    return action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const {
    QAccessible::State state;
    state.invisible = !owner->testAttribute(Qt::WA_WState_Visible) || !action->isVisible();
    state.focused = owner->activeAction() == action;
    state.hotTracked = owner->style()->styleHint(QStyle::SH_Menu_MouseTracking);
    state.disabled = action->isSeparator() || !action->isEnabled();
    state.checkable = action->isCheckable();
    state.checked = action->isChecked();
    return state;
}

void* MenuItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the second base lies at another address than this, and void* would lose
    // the difference.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MenuItemAccessible::actionNames() const {
    if (action->isSeparator()) return {};
    return {action->menu() ? showMenuAction() : pressAction()};
}

void MenuItemAccessible::doAction(const QString& actionName) {
    if (!action->isEnabled()) return;
    if (actionName == pressAction()) return action->trigger();
    if (actionName != showMenuAction()) return;
    // An open submenu is closed by the same action that shows it; otherwise the item becomes the
    // menu's current one.
    if (action->menu() && action->menu()->isVisible())
        action->menu()->hide();
    else
        owner->setActiveAction(action);
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString&) const {
    const QString keys = text(QAccessible::Accelerator);
    // The shortcut may have been cleared since the factory saw it; the list is then empty rather
    // than holding an empty string.
    return keys.isEmpty() ? QStringList() : QStringList{keys};
}
