/*
 * Checks what a screen reader gets from a menu with one keyed item and one without. Both installs
 * come before the menu is queried, since Qt caches an object's accessible interface once it is
 * asked for. The first item is then read as a child of the menu's interface, and last pressed
 * through it.
 */
#include "ui/MenuItemAccessible.h"

#include "platform/common/SuperKeyTranslator.h"

#include <QAccessible>
#include <QMenu>
#include <gtest/gtest.h>

// A reader hears a menu item's keys as the menu writes them, Super for the key Qt calls Meta; the item is
// otherwise told as Qt tells it.
TEST(MenuItemAccessible, KeysAreToldAsTheMenuWritesThem) {
    SuperKeyTranslator::install();
    MenuItemAccessible::installFactory();
    QMenu menu;
    QAction* keyed = menu.addAction(QStringLiteral("Center &Pointer"));
    keyed->setShortcut(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Semicolon));
    menu.addAction(QStringLiteral("Settings…"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 2);

    QAccessibleInterface* item = list->child(0);
    ASSERT_TRUE(item && item->actionInterface());
    EXPECT_EQ(item->text(QAccessible::Accelerator), QStringLiteral("Super+Shift+;"));
    EXPECT_EQ(item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QStringLiteral("Super+Shift+;")});
    // The & in the action's text only marks the mnemonic, so the name leaves it out.
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Center Pointer"));
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->parent()->object(), &menu);
    EXPECT_EQ(list->indexOfChild(item), 0);

    // The flag is read right after doAction with no event loop run between, so the press has to
    // trigger the action synchronously.
    bool triggered = false;
    QObject::connect(keyed, &QAction::triggered, [&] { triggered = true; });
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(triggered);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("Settings…"));
}
