#include "shortcuts/ShortcutManager.h"

#include "platform/HotKeyServer.h"
#include "shortcuts/CGSKeyboardShortcut.h"
#include "shortcuts/ShortcutHandler.h"

ShortcutManager::ShortcutManager()
    : log(Log::appSubsystem(), QStringLiteral("ShortcutManager")) {}

ShortcutManager& ShortcutManager::shared() {
    static ShortcutManager manager;
    return manager;
}

// Every line goes to the log twice, once per logging interface, as the log readers expect.
void ShortcutManager::logTwice(const QString& first, const QString& second) const {
    log.info(first);
    log.info(second);
}

void ShortcutManager::addHandler(ShortcutHandler* handler) {
    const auto id = handler->shortcut->identifier;
    const auto count = activeHandlers.size();
    logTwice(QStringLiteral("Adding shortcut handler %1 (active count before add: %2)").arg(id).arg(count),
             QStringLiteral("Adding shortcut handler %1 (active count before add: %2)").arg(id).arg(count));
    activeHandlers.append(handler);
}

void ShortcutManager::removeHandler(ShortcutHandler* handler) {
    const QString line = QStringLiteral("Removing shortcut handler %1").arg(handler->shortcut->identifier);
    logTwice(line, line);
    activeHandlers.removeAll(handler);
}

void ShortcutManager::removeAllHandlers() {
    const QString line =
        QStringLiteral("Removing all shortcut handlers (%1 handlers)").arg(activeHandlers.size());
    logTwice(line, line);
    activeHandlers.clear();
    CGSKeyboardShortcut::invalidateAll();
    logTwice(QStringLiteral("Invalidated all registered shortcuts"),
             QStringLiteral("Invalidated all registered shortcuts"));
}

void ShortcutManager::pauseAll() {
    logTwice(QStringLiteral("Pausing keyboard shortcuts"), QStringLiteral("Pausing keyboard shortcuts"));
    isPaused = true;
    setAllEnabled(false);
}

void ShortcutManager::resumeAll() {
    logTwice(QStringLiteral("Resuming keyboard shortcuts"), QStringLiteral("Resuming keyboard shortcuts"));
    isPaused = false;
    setAllEnabled(true);
}

void ShortcutManager::setAllEnabled(bool enabled) {
    HotKeyServer* server = HotKeyServer::shared();
    if (!server) return;
    for (ShortcutHandler* handler : activeHandlers)
        server->setHotKeyEnabled(handler->shortcut->identifier, enabled);
}
