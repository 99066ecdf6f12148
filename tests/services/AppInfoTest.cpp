/*
 * Checks how a bundle version is split into build number and commit, and that the program's own
 * version and build text are filled in.
 */
#include "services/AppInfo.h"

#include <gtest/gtest.h>

TEST(AppInfo, BuildTextAndCommitComeFromTheBundleVersion) {
    // The parts are divided by dots: 1.2.3 gives build 1 and commit 2, and the rest is ignored.
    // Without a dot there is no commit.
    const struct {
        const char* bundleVersion;
        const char* build;
        std::optional<QString> commit;
    } cases[] = {
        {"42.a1b2c3d", "Build 42 (a1b2c3d)", QString("a1b2c3d")},
        {"1.2.3", "Build 1 (2)", QString("2")},
        {"42-beta", "Build 42", std::nullopt},
        {"42", "Build 42", std::nullopt},
        {"", "Build ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppInfo::buildString(c.bundleVersion), c.build) << c.bundleVersion;
        EXPECT_EQ(AppInfo::commitID(c.bundleVersion), c.commit) << c.bundleVersion;
    }
    EXPECT_FALSE(AppInfo::version().isEmpty());
    EXPECT_TRUE(AppInfo::buildString().startsWith("Build "));
}
