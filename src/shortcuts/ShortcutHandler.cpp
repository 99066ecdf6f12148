/*
 * Ties a registered hot key to its command: construction lists the handler with the shared
 * manager, then subscribes a press recognizer to the shortcut's notifications. The binding holds
 * that subscription until unregister() or destruction drops it.
 */
#include "shortcuts/ShortcutHandler.h"

#include "shortcuts/ShortcutManager.h"

ShortcutHandler::ShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> registered,
                                 std::function<void()> command)
    : shortcut(std::move(registered))
    , handler(std::make_shared<PressShortcutRecognizer>(std::move(command)))
    , log(Log::appSubsystem(), QStringLiteral("ShortcutHandler")) {
    ShortcutManager::shared().addHandler(this);
    log.info(QStringLiteral("ShortcutHandler initialized for shortcut id=%1 keyCode=%2 modifiers=%3")
                 .arg(shortcut->identifier)
                 .arg(shortcut->keyCode)
                 .arg(shortcut->modifierFlags));
    bindRecognizer(handler);
}

// The manager keeps plain pointers; a handler dropped without unregister() must not stay behind there.
ShortcutHandler::~ShortcutHandler() {
    // Takes itself off the list directly, which does nothing if unregister() already did so. The
    // shortcut's remove() is not called here, only in unregister().
    ShortcutManager::shared().activeHandlers.removeAll(this);
}

void ShortcutHandler::bindRecognizer(const std::shared_ptr<ShortcutRecognizer>& recognizer) {
    log.info(QStringLiteral("Binding recognizer for shortcut id=%1").arg(shortcut->identifier));
    recognizerBinding = recognizer->observeShortcut(*shortcut);
    log.info(
        QStringLiteral("Recognizer bound successfully, binding object: ShortcutBinding with %1 observers")
            .arg(recognizerBinding->observers.size()));
}

// The shortcut pointer stays set throughout, because removeHandler() still reads its identifier
// for the log.
void ShortcutHandler::unregister() {
    log.info(QStringLiteral("Removing shortcut id=%1").arg(shortcut->identifier));
    shortcut->remove();
    recognizerBinding.reset();
    ShortcutManager::shared().removeHandler(this);
}
