/*
 * Launches the whole shell with faked permissions and checks what the user is told. Permissions
 * and settings are put in place before the shell is built, since the launch acts on them; one test
 * also replaces the permissions panel by a stub and counts how often it is asked for. The shell
 * lives in an inner scope within the output capture, so its lines from start to end are collected,
 * and the shared timer poller is stopped after each round.
 */
#include "Shell.h"
#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/FakePermissions.h"
#include "settings/AppConfig.h"
#include "timers/TimerPoller.h"
#include "ui/PermissionStatus.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The test only needs to see that a panel is created, so its controls do nothing.
class Panel : public PermissionsPanel {
public:
    void setExclusive(bool) override {}
    QWidget* view() override { return new QWidget; }
    void requestClose() override {}
};

// A desktop that refuses the bus monitor or global input: set up and switched on as the items are, the
// launch says so, leaves them down and presents the permissions panel.
TEST(LaunchPermissions, WithoutThemTheItemsStayDownAndThePanelAsksForThem) {
    const struct {
        bool accessibility;
        bool inputMonitoring;
        const char* line;
    } cases[] = {
        {false, true, "appSetupComplete = false, accessibility = false, inputMonitoring = true"},
        {true, false, "appSetupComplete = false, accessibility = true, inputMonitoring = false"},
    };
    for (const auto& c : cases) {
        TempEnv env;
        AppConfig::shared().loadSettings();
        // With onboarding done and the items switched on, the refused permission is what keeps the
        // items down.
        AppConfig::shared().saveSettings([](Settings& s) {
            s.hasCompletedOnboarding = true;
            s.cursorAppListActive = true;
        });
        FakePermissions permissions;
        permissions.accessibility = c.accessibility;
        permissions.inputMonitoring = c.inputMonitoring;
        int asked = 0;
        testing::internal::CaptureStdout();
        {
            Shell shell;
            shell.factories.permissions = [&asked] {
                ++asked;
                return std::make_unique<Panel>();
            };
            shell.delegate.applicationDidFinishLaunching();
            // Waits up to 4 seconds, as the panel may be asked for only once the event loop runs.
            EXPECT_TRUE(waitUntil([&] { return asked == 1; }, 4000)) << c.line;
            EXPECT_FALSE(shell.items.cursorAppsWindowController()) << c.line;
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
        TimerPoller::shared().stopPolling();
    }
}

// On a Wayland session the launch says once, as a warning, what is limited and what to do.
TEST(LaunchPermissions, OnAWaylandSessionTheLaunchSaysOnceThatInputIsLimited) {
    for (const bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "Wayland session" : "X11 session");
        TempEnv env;
        AppConfig::shared().loadSettings();
        FakePermissions permissions;
        permissions.inputLimited = limited;
        const QStringList lines = capturedLog([&] {
            Shell shell;
            shell.delegate.applicationDidFinishLaunching();
        });
        // Compares the whole filtered list, so a second copy of the warning fails as much as a
        // missing one.
        EXPECT_EQ(lines.filter(PermissionStatus::limitedInput),
                  limited ? QStringList{"AppDelegate warning: " + PermissionStatus::limitedInput}
                          : QStringList{})
            << lines.join('\n').toStdString();
        TimerPoller::shared().stopPolling();
    }
}

} // namespace
