#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

// How screen readers see an item of a menu that shows a shortcut: as Qt tells it, but with the shortcut
// written as the menu writes it ("Super+Shift+;"). Qt 6.4 hands a reader the shortcut in its portable
// form, where the Super key is "Meta"; this can go once Qt gives the native text.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* owner, QAction* action);
    // Registers the interface for every menu item with a shortcut; safe to call again.
    static void installFactory();

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QMenu> owner;
    QPointer<QAction> action;
};
