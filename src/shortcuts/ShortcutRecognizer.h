#pragma once

#include "platform/common/NotificationCenter.h"

#include <memory>
#include <vector>

class CGSKeyboardShortcut;

// Holds one subscription of a recognizer to a shortcut's presses and releases; dropping it ends it.
struct ShortcutBinding {
    std::vector<NotificationCenter::Token> observers;
};

// Decides when a shortcut's action runs, from the presses and releases of its key combination.
class ShortcutRecognizer : public std::enable_shared_from_this<ShortcutRecognizer> {
public:
    virtual ~ShortcutRecognizer() = default;
    virtual void keyDown() = 0;
    virtual void keyUp() = 0;

    // From now until the binding is dropped, the shortcut's presses and releases reach this recognizer.
    std::unique_ptr<ShortcutBinding> observeShortcut(const CGSKeyboardShortcut& shortcut);
};
