/*
 * Keeps the list of live handlers and switches their hot keys off and on together through the hot
 * key server. Handlers add and remove themselves; the list holds plain pointers and owns none of
 * them. Resuming also posts a notification, and refusal() combines the recorded refusals with the
 * server's own state to tell why a command's key is dead.
 */
#include "shortcuts/ShortcutManager.h"

#include "platform/common/NotificationCenter.h"
#include "platform/x11/HotKeyServer.h"
#include "shortcuts/CGSKeyboardShortcut.h"
#include "shortcuts/ShortcutHandler.h"

ShortcutManager::ShortcutManager()
    : log(Log::appSubsystem(), QStringLiteral("ShortcutManager")) {}

ShortcutManager& ShortcutManager::shared() {
    static ShortcutManager manager;
    return manager;
}

void ShortcutManager::addHandler(ShortcutHandler* handler) {
    const auto id = handler->shortcut->identifier;
    const auto count = activeHandlers.size();
    log.info(QStringLiteral("Adding shortcut handler %1 (active count before add: %2)").arg(id).arg(count));
    activeHandlers.append(handler);
}

void ShortcutManager::removeHandler(ShortcutHandler* handler) {
    const QString line = QStringLiteral("Removing shortcut handler %1").arg(handler->shortcut->identifier);
    log.info(line);
    activeHandlers.removeAll(handler);
}

void ShortcutManager::pauseAll() {
    log.info(QStringLiteral("Pausing keyboard shortcuts"));
    // The flag is set even when there is no server to switch anything off.
    isPaused = true;
    setAllEnabled(false);
}

void ShortcutManager::resumeAll() {
    log.info(QStringLiteral("Resuming keyboard shortcuts"));
    isPaused = false;
    setAllEnabled(true);
    // Posted last, so that observers find isPaused false and the listed hot keys already switched
    // on.
    hotKeysCameBackOn();
}

void ShortcutManager::hotKeysCameBackOn() {
    NotificationCenter::defaultCenter().post(hotKeysBackOn);
}

ShortcutManager::Refusal ShortcutManager::refusal(KeyboardShortcutID command) const {
    // A recorded refusal wins and needs no server: a command stored as takenHere returns that at
    // once.
    if (const auto refused = refusedCommands.constFind(command); refused != refusedCommands.cend())
        return *refused;
    const auto identifier = registeredIdentifiers.constFind(command);
    const HotKeyServer* server = HotKeyServer::shared();
    // The server is asked by the registered identifier, not the command. With no identifier or no
    // server the answer is none.
    const bool held =
        identifier != registeredIdentifiers.cend() && server && server->isHotKeyRefused(*identifier);
    return held ? Refusal::heldElsewhere : Refusal::none;
}

void ShortcutManager::setAllEnabled(bool enabled) {
    HotKeyServer* server = HotKeyServer::shared();
    if (!server) return;
    for (ShortcutHandler* handler : activeHandlers)
        server->setHotKeyEnabled(handler->shortcut->identifier, enabled);
}
