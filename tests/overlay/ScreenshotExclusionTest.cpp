/*
 * Checks that windows created or notified while hiding from screenshots is switched on report on
 * stderr, a single time between them, that X11 cannot do it.
 */
#include "common/TempEnv.h"
#include "overlay/CursorAppsWindow.h"
#include "platform/common/NotificationCenter.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"

#include <gtest/gtest.h>

TEST(ScreenshotExclusion, IsObservedAndSaidToBeUnavailableOnce) {
    TempEnv env;
    AppConfig::shared().saveSettings([](Settings& s) { s.hideFromScreenshots = true; });
    // Capturing has to begin before the first window exists, since its construction may already
    // write the line.
    testing::internal::CaptureStderr();
    {
        CursorAppsWindow window;
        NotificationCenter::defaultCenter().post(NotificationNames::hideFromScreenshotsChanged);
        CursorAppsWindow another;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "Keeping windows out of screenshots is not available on X11";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said once per run";
}
