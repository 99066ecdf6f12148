/*
 * Checks the stored wish to hide windows and, when it is set, logs one notice per run of the
 * program.
 */
#include "overlay/ScreenshotExclusion.h"

#include "platform/common/Log.h"
#include "settings/AppConfig.h"

#include <utility>

void ScreenshotExclusion::applySharingType() {
    if (!AppConfig::shared().loadSettings().hideFromScreenshots.value_or(false)) return;
    static bool told = false;
    // The flag is set only once the wish is on, so turning it on later still gets the notice.
    if (std::exchange(told, true)) return;
    Log(Log::appSubsystem(), QStringLiteral("QMWindow"))
        .info(QStringLiteral(
            "Keeping windows out of screenshots is not available on X11; windows stay capturable"));
}
