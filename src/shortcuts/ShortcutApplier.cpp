#include "shortcuts/ShortcutApplier.h"

#include "platform/common/Log.h"
#include "platform/common/NotificationCenter.h"
#include "platform/x11/HotKeyServer.h"
#include "services/FeatureFlags.h"
#include "settings/MenuKeyEquivalents.h"
#include "shortcuts/CGSKeyboardShortcut.h"
#include "shortcuts/ShortcutManager.h"

#include <array>
#include <utility>

// Where a command's definition is stored, which field holds its handler, and what a press does.
struct ShortcutApplier::Command {
    Settings::Shortcut Settings::*definition;
    // The identifier the command's shortcut is recorded with, and that names the command in the panes.
    KeyboardShortcutID id;
    std::unique_ptr<ShortcutHandler> ShortcutApplier::*handler;
    const char* name;
    // Registered only while the timer feature is on, and without the creation lines.
    bool timerCommand;
    void (*run)(ShortcutActions& actions);
    // Written once the handler is bound; only the show-or-hide handler has such a line.
    void (*bound)();
};

namespace {
const Log& log() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("AppConfig"));
    return instance;
}

const Log& appListLog() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("AppListShortcutHandler"));
    return instance;
}

// The combination as the menus write it, such as Super+Shift+Up.
QString combinationText(const CGSKeyboardShortcutDefinition& definition) {
    const QKeySequence sequence =
        menuKeySequence(keyEquivalentKey(definition.keyCode), definition.modifierFlags);
    return sequence.isEmpty() ? QStringLiteral("key code %1").arg(definition.keyCode)
                              : sequence.toString(QKeySequence::NativeText);
}

// Why the hot key was not granted; a combination held elsewhere is named as the user sees it in the
// recorder.
QString failureReason(const CGSKeyboardShortcutDefinition& definition, const CGError& error) {
    switch (error.code) {
    case HotKeyServer::refused:
        return QStringLiteral("%1 is already taken by another program").arg(combinationText(definition));
    case HotKeyServer::takenHere:
        return QStringLiteral("%1 is already another Quillmere shortcut").arg(combinationText(definition));
    case HotKeyServer::duplicateIdentifier:
        return QStringLiteral("%1: %2").arg(combinationText(definition), error.localizedDescription());
    default:
        return error.localizedDescription();
    }
}

void showOrHide(ShortcutActions& actions) {
    appListLog().info(QStringLiteral("AppListShortcutHandler closure invoked"));
    appListLog().info(QStringLiteral("AppDelegate found, calling toggleAppActivityIconsAction"));
    actions.setAnalyticsActionIsShortcut(true);
    actions.toggleAppActivityIcons();
}

void centerPointer(ShortcutActions& actions) {
    actions.setAnalyticsActionIsShortcut(true);
    actions.centerCursorAction();
}

void clearIcons(ShortcutActions& actions) {
    actions.setAnalyticsActionIsShortcut(true);
    actions.clearActiveAppIcons();
}

void toggleTimerInput(ShortcutActions& actions) {
    actions.toggleTimerInput();
}

void clearCompletedTimers(ShortcutActions& actions) {
    actions.clearCompletedTimers();
}

void appListBound() {
    appListLog().info(QStringLiteral("AppListShortcutHandler initialized and recognizer bound"));
}

// The five commands, in the order the apply step registers them. The stored spotlight shortcut is
// never a hot key.
const std::array<ShortcutApplier::Command, 5> commands{{
    {&Settings::cursorAppListShortcut, KeyboardShortcutID::appAdditions, &ShortcutApplier::appListHandler,
     "app list", false, showOrHide, appListBound},
    {&Settings::centerCursorShortcut, KeyboardShortcutID::centerPointer,
     &ShortcutApplier::centerCursorHandler, "center cursor", false, centerPointer, nullptr},
    {&Settings::clearAppIconsShortcut, KeyboardShortcutID::clearIcons, &ShortcutApplier::clearAppIconsHandler,
     "clear app icons", false, clearIcons, nullptr},
    {&Settings::setTimerShortcut, KeyboardShortcutID::setTimer, &ShortcutApplier::setTimerHandler,
     "set timer", true, toggleTimerInput, nullptr},
    {&Settings::clearCompletedTimerShortcut, KeyboardShortcutID::clearCompletedTimer,
     &ShortcutApplier::clearCompletedTimerHandler, "clear completed timer", true, clearCompletedTimers,
     nullptr},
}};
} // namespace

ShortcutApplier::ShortcutApplier(ShortcutActions& actions)
    : actions(actions)
    , backOn(NotificationCenter::defaultCenter().observe(ShortcutManager::hotKeysBackOn,
                                                         [this] { retryRefused(); })) {}

void ShortcutApplier::install(const Command& command, const CGSKeyboardShortcutDefinition& definition) {
    const QString name = QString::fromLatin1(command.name);
    duplicates.remove(name);
    const bool announce = !command.timerCommand;
    if (announce)
        log().info(QStringLiteral("Creating %1 shortcut with keyCode=%2 modifiers=%3")
                       .arg(name)
                       .arg(definition.keyCode)
                       .arg(definition.modifierFlags));
    try {
        this->*command.handler = std::make_unique<ShortcutHandler>(
            CGSKeyboardShortcut::create(definition), [run = command.run, &target = actions] { run(target); });
    } catch (const CGError& error) {
        if (error.code == HotKeyServer::refused) refusals.insert(name, definition);
        if (error.code == HotKeyServer::takenHere) duplicates.insert(name);
        reportFailure(command, definition, error);
        return;
    }
    reportedFailures.remove(name);
    if (command.bound) command.bound();
    if (!announce) return;
    QString done = name;
    done[0] = done[0].toUpper();
    log().info(QStringLiteral("%1 handler created successfully").arg(done));
}

// Every change of a setting applies the shortcuts again; a refusal is written when it is news: the first
// time, or after its combination or its outcome changed.
void ShortcutApplier::reportFailure(const Command& command, const CGSKeyboardShortcutDefinition& definition,
                                    const CGError& error) {
    const QString name = QString::fromLatin1(command.name);
    const QString failure =
        QStringLiteral("%1 %2 %3").arg(definition.keyCode).arg(definition.modifierFlags).arg(error.code);
    if (reportedFailures.value(name) == failure) return;
    reportedFailures.insert(name, failure);
    log().error(
        QStringLiteral("Failed to create %1 shortcut: %2").arg(name, failureReason(definition, error)));
}

namespace {
// An identifier out of every command's range (one hand-edited to 2^64-1, say) would take another command's
// place or be refused as a duplicate: the hot key is registered under its command's own identifier.
Settings::Shortcut registered(const ShortcutApplier::Command& command, Settings::Shortcut definition) {
    if (definition && !keyboardShortcutIDFromRawValue(definition->identifier))
        definition->identifier = std::int64_t(command.id);
    return definition;
}

bool holds(const ShortcutHandler& handler, const CGSKeyboardShortcutDefinition& definition) {
    const CGSKeyboardShortcut& held = *handler.shortcut;
    return CGSKeyboardShortcutDefinition{held.identifier, held.keyCode, held.modifierFlags,
                                         held.acquisitionPolicy} == definition;
}
} // namespace

void ShortcutApplier::apply(const Settings& settings) {
    const bool timerFeature = FeatureFlags::timerFeatureOn();
    const auto wanted = [&](const Command& command) {
        return timerFeature || !command.timerCommand ? registered(command, settings.*command.definition)
                                                     : std::nullopt;
    };
    // Every hot key that changes is gone before a new one is registered, which may take its identifier.
    for (const Command& command : commands) {
        std::unique_ptr<ShortcutHandler>& handler = this->*command.handler;
        const Settings::Shortcut definition = wanted(command);
        if (handler && !(definition && holds(*handler, *definition))) {
            handler->unregister();
            handler.reset();
        }
    }
    // A pane applies at every change it stores: a combination refused as it stands would cost a
    // registration per change and get nothing.
    for (const Command& command : commands) {
        const QString name = QString::fromLatin1(command.name);
        const Settings::Shortcut definition = wanted(command);
        const auto refusal = refusals.constFind(name);
        const bool stillRefused = refusal != refusals.cend() && definition == *refusal;
        if (!stillRefused) refusals.remove(name);
        if (!definition) {
            duplicates.remove(name);
            reportedFailures.remove(name);
        } else if (!(this->*command.handler) && !stillRefused)
            install(command, *definition);
    }
    publishRefusals();
}

void ShortcutApplier::retryRefused() {
    const auto refused = std::exchange(refusals, {});
    for (const Command& command : commands) {
        const auto definition = refused.constFind(QString::fromLatin1(command.name));
        if (definition != refused.cend() && !(this->*command.handler)) install(command, *definition);
    }
    publishRefusals();
}

// The panes and the tray menu look a refusal up by command: the hot key's identifier is not always the
// stored one.
void ShortcutApplier::publishRefusals() const {
    ShortcutManager& manager = ShortcutManager::shared();
    manager.refusedCommands.clear();
    manager.registeredIdentifiers.clear();
    for (const Command& command : commands) {
        const QString name = QString::fromLatin1(command.name);
        if (const std::unique_ptr<ShortcutHandler>& handler = this->*command.handler)
            manager.registeredIdentifiers.insert(command.id, handler->shortcut->identifier);
        else if (refusals.contains(name))
            manager.refusedCommands.insert(command.id, ShortcutManager::Refusal::heldElsewhere);
        else if (duplicates.contains(name))
            manager.refusedCommands.insert(command.id, ShortcutManager::Refusal::takenHere);
    }
}
