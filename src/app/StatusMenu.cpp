/*
 * Builds the tray menu once and brings it up to date each time it is about to show. Opening the
 * main menu runs menuWillOpen and then validateAll, which passes each item through
 * validateMenuItem to set its visibility, title and key equivalent from the stored settings. The
 * timer submenu is instead emptied and refilled on each opening, from the presets and the timers
 * TimerCreator holds. What its items need to know travels as action data, in the form the
 * TimerCommands functions check for.
 */
#include "app/StatusMenu.h"

#include "app/FormatTimerDuration.h"
#include "app/MenuCommands.h"
#include "app/PointerItems.h"
#include "app/TimerCommands.h"
#include "overlay/FormatDuration.h"
#include "services/AnalyticsEvents.h"
#include "services/FeatureFlags.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutManager.h"
#include "timers/TimerCreator.h"
#include "ui/MenuItemAccessible.h"

#include <QApplication>

namespace {
const char* const keyEquivalentProperty = "keyEquivalent";
const char* const keyEquivalentMaskProperty = "keyEquivalentModifierMask";
// In seconds: 1, 3, 5, 10 and 25 minutes. They stand in only when the setting is absent; a stored
// empty list stays empty.
const QList<double> defaultPresets = {60, 180, 300, 600, 1500};

// A timer titled Tea reads "⏱ Tea — … remaining" while it has not fired and "✅ Tea — Done"
// afterwards. Without a title, the total duration names a fired timer.
QString timerTitle(const TimerEntry& timer) {
    const bool titled = timer.title.has_value();
    if (timer.state == TimerState::fired)
        return titled ? QStringLiteral("✅ ") + *timer.title + QStringLiteral(" — Done")
                      : QStringLiteral("✅ ") + formatDuration(timer.totalDuration) + QStringLiteral(" Done");
    const QString remaining = formatDuration(timer.remainingSeconds) + QStringLiteral(" remaining");
    return titled ? QStringLiteral("⏱ ") + *timer.title + QStringLiteral(" — ") + remaining
                  : QStringLiteral("⏱ ") + remaining;
}
} // namespace

StatusMenu::StatusMenu(MenuCommands& commands, const PointerItems& items, QObject* parent)
    : QObject(parent)
    , mainMenu(std::make_unique<QMenu>())
    , commands(commands)
    , items(items) {
    MenuItemAccessible::installFactory();
    buildMainMenu();
    connect(mainMenu.get(), &QMenu::aboutToShow, this, [this] {
        // This must come before validateAll: menuWillOpen sets the Timers item by the feature flag
        // alone, and validation then hides it again while setup is not done.
        menuWillOpen(mainMenu.get());
        validateAll();
    });
    connect(mainMenu.get(), &QMenu::aboutToHide, this, [this] { menuDidClose(mainMenu.get()); });
    connect(timerSubmenu, &QMenu::aboutToShow, this, [this] { menuWillOpen(timerSubmenu); });
    connect(timerSubmenu, &QMenu::aboutToHide, this, [this] { menuDidClose(timerSubmenu); });
}

StatusMenu::~StatusMenu() = default;

void StatusMenu::buildMainMenu() {
    QMenu* menu = mainMenu.get();
    // The title is read when the item is triggered, not when it is built, so the reported source
    // carries the wording the user saw, "Hide All Items" or "Show All Items".
    appActivityMenuItem = menu->addAction(QStringLiteral("Hide All Items"), &commands, [this] {
        commands.toggleAppActivityIconsAction(
            QStringLiteral("status menu item \"%1\"").arg(appActivityMenuItem->text()));
    });
    clearAppIconsMenuItem = menu->addAction(QStringLiteral("Clear App Icons"), &commands,
                                            [this] { commands.clearActiveAppIcons(); });
    centerCursorMenuItem = menu->addAction(QStringLiteral("Center Pointer"), &commands,
                                           [this] { commands.centerCursorAction(); });
    timerSubmenu = menu->addMenu(QStringLiteral("Timers"));
    // The submenu's own action is what stands in the main menu, so hiding or disabling the submenu
    // goes through this pointer.
    timerMenuItem = timerSubmenu->menuAction();
    spotlightMenuItem = menu->addAction(QStringLiteral("Locate Pointer"));
    spotlightMenuItem->setVisible(false);
    menu->addSeparator();
    runSetupMenuItem =
        menu->addAction(QStringLiteral("Run Setup…"), &commands, [this] { commands.runSetupAction(); });
    settingsMenuItem =
        menu->addAction(QStringLiteral("Settings…"), &commands, [this] { commands.prefsAction(); });
    settingsSeparatorMenuItem = menu->addSeparator();
    feedbackMenuItem = menu->addAction(QStringLiteral("Send Feedback…"), &commands,
                                       [this] { commands.sendFeedbackAction(); });
    feedbackSeparatorMenuItem = menu->addSeparator();
    updatesMenuItem = menu->addAction(QStringLiteral("Check for Updates…"), &commands,
                                      [this] { commands.checkForUpdates(); });
    aboutMenuItem =
        menu->addAction(QStringLiteral("About Quillmere"), &commands, [this] { commands.showAbout(); });
    quitMenuItem = menu->addAction(QStringLiteral("Quit Quillmere"), qApp, &QCoreApplication::quit);
}

void StatusMenu::validateAll() {
    // The result only enables or disables; visibility is set inside validateMenuItem. Separators
    // are among these actions too and pass through the same checks.
    for (QAction* item : mainMenu->actions())
        item->setEnabled(validateMenuItem(item));
}

// The items that stay hidden until setup is done. The two separators belong to the groups they
// close and go with them. Updates, About and Quit are left out, so they remain usable before
// setup.
bool StatusMenu::isSetupGated(const QAction* item) const {
    return item == appActivityMenuItem || item == clearAppIconsMenuItem || item == centerCursorMenuItem ||
           item == timerMenuItem || item == settingsMenuItem || item == settingsSeparatorMenuItem ||
           item == feedbackMenuItem || item == feedbackSeparatorMenuItem;
}

// Visibility lasts from one opening to the next, so whatever one state hides, the other has to
// show again. Before setup, gated items are hidden and Run Setup is shown; afterwards it is the
// reverse, and the code below refines single items.
bool StatusMenu::validateMenuItem(QAction* item) {
    const Settings settings = AppConfig::shared().loadSettings();
    // A setting that was never stored counts as setup not done.
    if (!settings.hasCompletedOnboarding.value_or(false)) {
        if (isSetupGated(item)) {
            item->setVisible(false);
            return false;
        }
        if (item == runSetupMenuItem) item->setVisible(true);
        return true;
    }
    if (item == runSetupMenuItem) {
        item->setVisible(false);
        return false;
    }
    // Undoes the hiding from an opening before setup was completed. The Timers item is shown here
    // as well, and the feature flag has the last word on it just below.
    if (isSetupGated(item)) item->setVisible(true);
    if (item == timerMenuItem) {
        const bool on = FeatureFlags::timerFeatureOn();
        item->setVisible(on);
        return on;
    }
    if (item == appActivityMenuItem) {
        // The items count as shown while their window controller exists, so the title offers the
        // opposite of the present state.
        const bool shown = items.cursorAppsWindowController() != nullptr;
        item->setText(shown ? QStringLiteral("Hide All Items") : QStringLiteral("Show All Items"));
        item->setIcon(
            QIcon::fromTheme(shown ? QStringLiteral("view-hidden") : QStringLiteral("view-visible")));
        setKeyEquivalent(item, KeyboardShortcutID::appAdditions, settings.cursorAppListShortcut);
    } else if (item == clearAppIconsMenuItem) {
        item->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear-all")));
        setKeyEquivalent(item, KeyboardShortcutID::clearIcons, settings.clearAppIconsShortcut);
    } else if (item == centerCursorMenuItem) {
        setKeyEquivalent(item, KeyboardShortcutID::centerPointer, settings.centerCursorShortcut);
    }
    return true;
}

void StatusMenu::setKeyEquivalent(QAction* item, KeyboardShortcutID command,
                                  const std::optional<CGSKeyboardShortcutDefinition>& shortcut) {
    // A refused combination does nothing for this item (another program or another of our items has it);
    // the menu does not offer it.
    const bool refused = ShortcutManager::shared().isRefused(command);
    // A refused or unset shortcut goes through the same path as a set one, which replaces whatever
    // key equivalent an earlier opening left on the item.
    const KeyEquivalent equivalent = KeyEquivalent::from(refused ? std::nullopt : shortcut);
    item->setProperty(keyEquivalentProperty, equivalent.key);
    // Stored as qulonglong because keyEquivalent reads it back with toULongLong.
    item->setProperty(keyEquivalentMaskProperty, qulonglong(equivalent.modifierMask));
    // Shown beside the title only: the global shortcut does the work, not the open menu.
    item->setShortcut(equivalent.keySequence());
    item->setShortcutContext(Qt::WidgetShortcut);
}

// An item that never had a key equivalent set gives an empty key and a mask of 0, since reading a
// missing property yields an invalid QVariant.
KeyEquivalent StatusMenu::keyEquivalent(const QAction* item) {
    return {item->property(keyEquivalentProperty).toString(),
            item->property(keyEquivalentMaskProperty).toULongLong()};
}

void StatusMenu::menuWillOpen(QMenu* menu) {
    if (menu == timerSubmenu) {
        // Rebuilding while the submenu is about to show lets its titles carry the remaining time
        // as of this opening; they do not count down while it is open.
        rebuildTimerSubmenu();
        return;
    }
    timerMenuItem->setVisible(FeatureFlags::timerFeatureOn());
    QMAnalytics::shared().capture(AnalyticsEvent::statusMenuOpened);
}

void StatusMenu::menuDidClose(QMenu*) {
    QMAnalytics::shared().capture(AnalyticsEvent::statusMenuClosed);
}

void StatusMenu::rebuildTimerSubmenu() {
    // The menus of the timer items are children of the submenu, which clear() leaves in place.
    for (QMenu* timerActions : timerSubmenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        timerActions->deleteLater();
    timerSubmenu->clear();
    addPresetItems();
    timerSubmenu->addSeparator();
    timerSubmenu->addAction(QStringLiteral("Custom…"), this, [] { TimerCommands::timerCustomAction(); });
    addTimerItems();
}

void StatusMenu::addPresetItems() {
    const QList<double> presets = AppConfig::shared().settings.timerPresets.value_or(defaultPresets);
    for (double seconds : presets) {
        // The title is made from the stored value, but the timer runs for the whole seconds: a
        // preset of 90.7 starts one of 90. A preset with no whole-second form, such as NaN, gets
        // no item.
        const auto tag = TimerCommands::wholeSeconds(seconds);
        if (!tag) continue;
        QAction* item = timerSubmenu->addAction(formatTimerDuration(seconds));
        item->setData(*tag);
        connect(item, &QAction::triggered, this, [item] { TimerCommands::startPresetTimer(item->data()); });
    }
}

void StatusMenu::addTimerItems() {
    TimerCreator& creator = TimerCreator::shared();
    const bool active = creator.hasActiveTimers();
    const bool completed = creator.hasCompletedTimers();
    // Without this return, the separator below would stand at the end of the submenu with nothing
    // after it.
    if (!active && !completed) return;
    timerSubmenu->addSeparator();
    for (const TimerEntry& timer : creator.entries())
        addTimerItem(timer);
    if (active)
        timerSubmenu->addAction(QStringLiteral("Cancel All Timers"), this,
                                [] { TimerCommands::cancelAllTimers(); });
    if (completed)
        timerSubmenu->addAction(QStringLiteral("Clear Completed"), this,
                                [] { TimerCommands::clearCompleted(); });
}

void StatusMenu::addTimerItem(const TimerEntry& timer) {
    QMenu* actions = timerSubmenu->addMenu(timerTitle(timer));
    QAction* restart = actions->addAction(QStringLiteral("Restart"));
    // restartTimer looks for these two keys by name and does nothing unless the duration is held
    // as a double.
    restart->setData(
        QVariantMap{{QStringLiteral("id"), timer.id}, {QStringLiteral("duration"), timer.totalDuration}});
    connect(restart, &QAction::triggered, this, [restart] { TimerCommands::restartTimer(restart->data()); });
    // The wording differs but the effect does not: both remove the timer by its id.
    const bool fired = timer.state == TimerState::fired;
    QAction* remove = actions->addAction(fired ? QStringLiteral("Clear") : QStringLiteral("Cancel"));
    remove->setData(timer.id);
    connect(remove, &QAction::triggered, this, [remove] { TimerCommands::removeTimer(remove->data()); });
}
