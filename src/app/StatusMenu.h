#pragma once

#include "app/KeyEquivalent.h"
#include "settings/Enumerations.h"

#include <QMenu>
#include <QObject>
#include <memory>

class MenuCommands;
class PointerItems;

// The tray's menu: its items, which of them show before and after first-time setup, their titles and
// key equivalents, and the timer submenu, rebuilt each time it opens.
class StatusMenu : public QObject {
    Q_OBJECT
public:
    // The items run the commands; the show-or-hide item's title follows the items beside the pointer.
    StatusMenu(MenuCommands& commands, const PointerItems& items, QObject* parent = nullptr);
    ~StatusMenu() override;

    // Runs before the menu shows, once per item: hides or shows it and answers whether it is enabled.
    bool validateMenuItem(QAction* item);
    void menuWillOpen(QMenu* menu);
    void menuDidClose(QMenu* menu);
    void rebuildTimerSubmenu();

    // The key equivalent last set on an item.
    static KeyEquivalent keyEquivalent(const QAction* item);

    std::unique_ptr<QMenu> mainMenu;
    QMenu* timerSubmenu = nullptr;
    QAction* appActivityMenuItem = nullptr;
    QAction* clearAppIconsMenuItem = nullptr;
    QAction* centerCursorMenuItem = nullptr;
    QAction* timerMenuItem = nullptr;
    QAction* spotlightMenuItem = nullptr;
    QAction* runSetupMenuItem = nullptr;
    QAction* settingsMenuItem = nullptr;
    QAction* settingsSeparatorMenuItem = nullptr;
    QAction* feedbackMenuItem = nullptr;
    QAction* feedbackSeparatorMenuItem = nullptr;
    QAction* updatesMenuItem = nullptr;
    QAction* aboutMenuItem = nullptr;
    QAction* quitMenuItem = nullptr;

private:
    void buildMainMenu();
    void validateAll();
    bool isSetupGated(const QAction* item) const;
    void setKeyEquivalent(QAction* item, KeyboardShortcutID command,
                          const std::optional<CGSKeyboardShortcutDefinition>& shortcut);
    void addPresetItems();
    void addTimerItems();
    void addTimerItem(const struct TimerEntry& timer);

    MenuCommands& commands;
    const PointerItems& items;
};
