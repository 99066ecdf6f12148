#include "platform/common/SettingsFolder.h"

#include "common/TempEnv.h"

#include <gtest/gtest.h>

TEST(SettingsFolder, FollowsXdgConfigHomeThenHome) {
    TempEnv env;
    EXPECT_EQ(SettingsFolder::fileURL("Quillmere.plist"), env.configHome() + "/Quillmere.plist");

    env.set("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(SettingsFolder::path(), env.root() + "/.config") << "a relative XDG_CONFIG_HOME is ignored";

    env.unset("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFolder::path(), env.root() + "/.config");

    env.unset("HOME");
    EXPECT_EQ(SettingsFolder::path(), std::nullopt);
    EXPECT_EQ(SettingsFolder::fileURL("Quillmere.plist"), std::nullopt);
}
