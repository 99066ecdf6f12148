#include "platform/x11/ScaleEnvironment.h"

#include "common/TempEnv.h"

#include <gtest/gtest.h>

// Qt reads the scale settings while the application object is made; only then are they replaced.
TEST(ScaleEnvironment, ReplacesBrokenSettingsOnlyWhileTheApplicationIsMade) {
    TempEnv env;
    env.set("QT_SCALE_FACTOR", "-1");
    env.set("QT_SCREEN_SCALE_FACTORS", "1;2");
    env.set("QT_FONT_DPI", "100000");
    ScaleEnvironment::choose();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    EXPECT_EQ(qgetenv("QT_SCREEN_SCALE_FACTORS"), "1;2");
    EXPECT_EQ(qgetenv("QT_FONT_DPI"), "384");
    ScaleEnvironment::chosen();
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "-1");
    EXPECT_EQ(qgetenv("QT_SCREEN_SCALE_FACTORS"), "1;2");
    EXPECT_EQ(qgetenv("QT_FONT_DPI"), "100000");
}
