#pragma once

#include "shortcuts/ShortcutRecognizer.h"

#include <functional>

// Runs its action as soon as the key combination goes down.
class PressShortcutRecognizer : public ShortcutRecognizer {
public:
    explicit PressShortcutRecognizer(std::function<void()> handler);
    void keyDown() override;
    void keyUp() override;

private:
    std::function<void()> handler;
};
