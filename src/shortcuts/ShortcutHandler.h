#pragma once

#include "platform/common/Log.h"
#include "shortcuts/CGSKeyboardShortcut.h"
#include "shortcuts/PressShortcutRecognizer.h"

#include <functional>
#include <memory>

// Binds one registered hot key to one command through a press recognizer. Registered from its
// construction until unregister().
class ShortcutHandler {
public:
    ShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut, std::function<void()> command);
    ~ShortcutHandler();
    ShortcutHandler(const ShortcutHandler&) = delete;
    ShortcutHandler& operator=(const ShortcutHandler&) = delete;
    void unregister();

    std::shared_ptr<CGSKeyboardShortcut> shortcut;
    std::unique_ptr<ShortcutBinding> recognizerBinding;
    std::shared_ptr<PressShortcutRecognizer> handler;

private:
    void bindRecognizer(const std::shared_ptr<ShortcutRecognizer>& recognizer);
    Log log;
};
