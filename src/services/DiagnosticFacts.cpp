/*
 * Collects the program's versions and the machine's facts into one value, reading them afresh at
 * each call.
 */
#include "services/DiagnosticFacts.h"

#include "platform/common/Screens.h"
#include "platform/common/SystemInfo.h"
#include "services/ServiceConfig.h"

DiagnosticFacts DiagnosticFacts::current() {
    DiagnosticFacts facts;
    facts.shortVersion = ServiceConfig::appVersion().shortVersion;
    facts.bundleVersion = ServiceConfig::appVersion().bundleVersion;
    facts.kernelRelease = SystemInfo::kernelRelease();
    facts.hostName = SystemInfo::hostName();
    facts.processorCount = SystemInfo::processorCount();
    facts.memoryBytes = SystemInfo::physicalMemoryBytes();
    // Only the size of each screen's frame is kept, not its position; with no screens the list
    // stays empty.
    for (const ScreenInfo& screen : Screens::all())
        facts.displays.append(screen.frame.size());
    return facts;
}
