#include "shortcuts/ShortcutApplier.h"

#include "platform/common/Log.h"
#include "platform/x11/HotKeyServer.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/MenuKeyEquivalents.h"
#include "shortcuts/ShortcutManager.h"

namespace {
const Log& log() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("AppConfig"));
    return instance;
}

// The combination as the menus write it, such as Super+Shift+Up.
QString combinationText(const CGSKeyboardShortcutDefinition& definition) {
    const QKeySequence sequence =
        menuKeySequence(keyEquivalentKey(definition.keyCode), definition.modifierFlags);
    return sequence.isEmpty() ? QStringLiteral("key code %1").arg(definition.keyCode)
                              : sequence.toString(QKeySequence::NativeText);
}

template <class Handler> void unregisterIfPresent(std::unique_ptr<Handler>& field) {
    if (field) field->unregister();
}
} // namespace

// The manager and the hot-key registry outlive the handlers held here, also at exit, when statics are
// destroyed in the reverse order of their construction.
ShortcutApplier::ShortcutApplier() {
    ShortcutManager::shared();
    CGSKeyboardShortcut::registeredCount();
}

ShortcutApplier& ShortcutApplier::shared() {
    static ShortcutApplier applier;
    return applier;
}

// The old handlers and their hot keys must be gone before a new hot key takes the same identifier.
void ShortcutApplier::dropHandlers() {
    unregisterIfPresent(appListHandler);
    unregisterIfPresent(centerCursorHandler);
    unregisterIfPresent(clearAppIconsHandler);
    unregisterIfPresent(setTimerHandler);
    unregisterIfPresent(clearCompletedTimerHandler);
    ShortcutManager::shared().removeAllHandlers();
    appListHandler.reset();
    centerCursorHandler.reset();
    clearAppIconsHandler.reset();
    setTimerHandler.reset();
    clearCompletedTimerHandler.reset();
}

template <class Handler>
void ShortcutApplier::install(const Settings::Shortcut& definition, std::unique_ptr<Handler>& field,
                              const QString& name, bool announce) {
    if (!definition) return;
    if (announce)
        log().info(QStringLiteral("Creating %1 shortcut with keyCode=%2 modifiers=%3")
                       .arg(name)
                       .arg(definition->keyCode)
                       .arg(definition->modifierFlags));
    try {
        field = std::make_unique<Handler>(CGSKeyboardShortcut::create(*definition));
    } catch (const CGError& error) {
        log().error(
            QStringLiteral("Failed to create %1 shortcut: %2").arg(name, error.localizedDescription()));
        if (error.code == HotKeyServer::refused)
            log().warning(QStringLiteral("%1 is already taken by another program, so Quillmere's %2 shortcut "
                                         "does not work.")
                              .arg(combinationText(*definition), name));
        return;
    }
    if (!announce) return;
    QString done = name;
    done[0] = done[0].toUpper();
    log().info(QStringLiteral("%1 handler created successfully").arg(done));
}

void ShortcutApplier::apply(const Settings& settings) {
    dropHandlers();
    install(settings.cursorAppListShortcut, appListHandler, QStringLiteral("app list"));
    install(settings.centerCursorShortcut, centerCursorHandler, QStringLiteral("center cursor"));
    install(settings.clearAppIconsShortcut, clearAppIconsHandler, QStringLiteral("clear app icons"));
    if (!QMAnalytics::shared().backend().isFlagEnabled(FeatureFlag::timerFeature)) return;
    install(settings.setTimerShortcut, setTimerHandler, QStringLiteral("set timer"), false);
    install(settings.clearCompletedTimerShortcut, clearCompletedTimerHandler,
            QStringLiteral("clear completed timer"), false);
}
