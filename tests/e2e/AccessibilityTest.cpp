#include "common/TempEnv.h"
#include "e2e/AccessibleNode.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/TrayHost.h"
#include "e2e/X11Probe.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.ok()) GTEST_SKIP() << "needs an X display";
        if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            GTEST_SKIP() << "needs the accessibility bus of scripts/session";
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }

    TempEnv env;
    StoredSettings stored{env.configHome()};
    X11Probe probe;
    QuillmereProcess quillmere;
    TrayHost trayHost;
};
} // namespace

TEST_F(Accessibility, AScreenReaderFindsTheProgramsWindowWhereItIsShown) {
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_TRUE(quillmere.start());
    std::optional<QRect> icon;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000))
        << quillmere.output().toStdString();
    TrayHost::choose(*icon, {"Up", "Up", "Return"}); // About Quillmere
    std::optional<QRect> shown;
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return (shown = probe.shownWindow("About Quillmere")).has_value(); }, 5000));

    std::optional<AccessibleNode> window;
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            std::optional<AccessibleNode> app = AccessibleNode::application("Quillmere");
            return app && (window = app->find("", "About Quillmere")).has_value();
        },
        5000));
    EXPECT_TRUE(window->hasState("showing"));
    EXPECT_FALSE(window->hasState("no-such-state"));
    EXPECT_EQ(window->extents().size(), shown->size());
    EXPECT_FALSE(AccessibleNode::application("No Such Program").has_value());
}
