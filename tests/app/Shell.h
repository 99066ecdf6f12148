#pragma once

#include "app/AXManager.h"
#include "app/AppDelegate.h"
#include "app/MenuCommands.h"
#include "app/NotificationWatch.h"
#include "app/PointerItems.h"
#include "app/StatusItem.h"
#include "app/StatusMenu.h"
#include "app/TimerWiring.h"
#include "app/WindowPresenter.h"
#include "fakes/FakeAnalyticsBackend.h"
#include "overlay/ViewModel.h"
#include "platform/common/NotificationCenter.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutApplier.h"
#include "shortcuts/ShortcutManager.h"
#include "timers/FloatingTimerInputController.h"
#include "timers/TimerCreator.h"
#include "timers/TimerPoller.h"
#include "windows/PresentedWindows.h"

// The application shell as the program builds it, except that analytics events are kept in memory, the
// windows come from the test's own factories and a finished timer makes no sound.
struct Shell {
    explicit Shell(QStringList arguments = {})
        : delegate(std::move(arguments), {AppConfig::shared(), ViewModel::shared(), analytics,
                                          NotificationCenter::defaultCenter(), timerWiring, statusItem,
                                          statusMenu, items, windows, commands, shortcuts, notifications}) {}
    // The hot keys the launch registered go with the shell, as they go with the program: the registry
    // of shortcuts is the process's, and the next test's shell registers the same ones.
    ~Shell() { shortcuts.apply(Settings()); }

    // Whether each recorded event of that name was reported as done by a shortcut, in order.
    QList<bool> hotkeyFlags(const QString& event) const {
        QList<bool> flags;
        for (const auto& record : events->records)
            if (record.name == event)
                flags.append(record.properties->value(AnalyticsProperty::actionIsHotkey).toBool());
        return flags;
    }

    std::shared_ptr<FakeAnalyticsBackend::Log> events = std::make_shared<FakeAnalyticsBackend::Log>();
    QMAnalytics analytics{std::make_unique<FakeAnalyticsBackend>(events), AppConfig::shared()};
    WindowFactories factories;
    TimerWiring timerWiring{TimerCreator::shared(), TimerPoller::shared(), ViewModel::shared(), [] {}};
    StatusItem statusItem;
    PointerItems items{AppConfig::shared(), ViewModel::shared(), analytics,
                       NotificationCenter::defaultCenter(), statusItem};
    WindowPresenter windows{items,     statusItem, ShortcutManager::shared(), AppConfig::shared(),
                            analytics, factories};
    MenuCommands commands{items, windows, analytics, TimerCreator::shared(),
                          FloatingTimerInputController::shared()};
    StatusMenu statusMenu{commands, items};
    ShortcutApplier shortcuts{commands};
    NotificationWatch notifications{items, AXManager::shared(), AppConfig::shared()};
    AppDelegate delegate;
};
