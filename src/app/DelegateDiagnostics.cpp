/*
 * Builds the shell's shared log on first use and words its Booleans.
 */
#include "app/DelegateDiagnostics.h"

const Log& delegateDiagnostics() {
    static const Log log(Log::appSubsystem(), QStringLiteral("AppDelegate"));
    return log;
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
