#pragma once

#include "platform/common/NotificationCenter.h"
#include "settings/Settings.h"
#include "shortcuts/ShortcutActions.h"
#include "shortcuts/ShortcutHandler.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

struct CGError;

// Turns the stored shortcuts into registered hot keys whose presses run the given actions. Each apply of
// the settings registers again only what changed: a command whose definition is new or gone; the hot keys
// of the others stay as they are (paused ones too). A refused combination is tried again when it changes or
// when the hot keys come back on, never at an apply that leaves it as it was.
class ShortcutApplier {
public:
    explicit ShortcutApplier(ShortcutActions& actions);
    ShortcutApplier(const ShortcutApplier&) = delete;
    ShortcutApplier& operator=(const ShortcutApplier&) = delete;
    void apply(const Settings& settings);
    // Registers the refused combinations once more.
    void retryRefused();

    std::unique_ptr<ShortcutHandler> appListHandler;
    std::unique_ptr<ShortcutHandler> centerCursorHandler;
    std::unique_ptr<ShortcutHandler> clearAppIconsHandler;
    std::unique_ptr<ShortcutHandler> setTimerHandler;
    std::unique_ptr<ShortcutHandler> clearCompletedTimerHandler;

    // One row of the table of commands that global shortcuts run.
    struct Command;

private:
    void install(const Command& command, const CGSKeyboardShortcutDefinition& definition);
    void reportFailure(const Command& command, const CGSKeyboardShortcutDefinition& definition,
                       const CGError& error);
    void publishRefusals() const;
    ShortcutActions& actions;
    // The definition each refused command asked for, by the command's name.
    QHash<QString, CGSKeyboardShortcutDefinition> refusals;
    // The commands whose combination another of these commands holds, by name; tried at every apply, as
    // the other may have let it go.
    QSet<QString> duplicates;
    NotificationCenter::Token backOn;
    // The failure last reported for each command, by its name: the same one again says nothing new.
    QHash<QString, QString> reportedFailures;
};
