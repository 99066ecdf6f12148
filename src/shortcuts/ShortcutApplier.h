#pragma once

#include "settings/Settings.h"
#include "shortcuts/AppListShortcutHandler.h"
#include "shortcuts/CenterCursorShortcutHandler.h"
#include "shortcuts/ClearAppIconsShortcutHandler.h"
#include "shortcuts/ClearCompletedTimerShortcutHandler.h"
#include "shortcuts/SetTimerShortcutHandler.h"

#include <memory>

// Turns the stored shortcuts into registered hot keys with their handlers, rebuilding all of them on
// every apply of the settings.
class ShortcutApplier {
public:
    static ShortcutApplier& shared();
    void apply(const Settings& settings);

    std::unique_ptr<AppListShortcutHandler> appListHandler;
    std::unique_ptr<CenterCursorShortcutHandler> centerCursorHandler;
    std::unique_ptr<ClearAppIconsShortcutHandler> clearAppIconsHandler;
    std::unique_ptr<SetTimerShortcutHandler> setTimerHandler;
    std::unique_ptr<ClearCompletedTimerShortcutHandler> clearCompletedTimerHandler;

private:
    ShortcutApplier();
    void dropHandlers();
    template <class Handler>
    void install(const Settings::Shortcut& definition, std::unique_ptr<Handler>& field, const QString& name,
                 bool announce = true);
};
