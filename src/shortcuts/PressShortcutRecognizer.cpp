/*
 * Calls the stored handler on key down, while key up only writes a log line.
 */
#include "shortcuts/PressShortcutRecognizer.h"

#include "platform/common/Log.h"

namespace {
const Log& diagnostics() {
    static const Log log(Log::appSubsystem(), QStringLiteral("PressShortcutRecognizer"));
    return log;
}
} // namespace

PressShortcutRecognizer::PressShortcutRecognizer(std::function<void()> handler)
    : handler(std::move(handler)) {
    diagnostics().print(QStringLiteral("PressShortcutRecognizer initialized"));
}

void PressShortcutRecognizer::keyDown() {
    diagnostics().print(QStringLiteral("PressShortcutRecognizer.keyDown() called"));
    // Runs within keyDown(), after the log line; an empty std::function would throw
    // std::bad_function_call here.
    handler();
}

void PressShortcutRecognizer::keyUp() {
    diagnostics().print(QStringLiteral("PressShortcutRecognizer.keyUp() called"));
}
