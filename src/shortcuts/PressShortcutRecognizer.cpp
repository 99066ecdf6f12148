#include "shortcuts/PressShortcutRecognizer.h"

#include "platform/Log.h"

PressShortcutRecognizer::PressShortcutRecognizer(std::function<void()> handler)
    : handler(std::move(handler)) {
    printLine(QStringLiteral("PressShortcutRecognizer initialized"));
}

void PressShortcutRecognizer::keyDown() {
    printLine(QStringLiteral("PressShortcutRecognizer.keyDown() called"));
    handler();
}

void PressShortcutRecognizer::keyUp() {
    printLine(QStringLiteral("PressShortcutRecognizer.keyUp() called"));
}
