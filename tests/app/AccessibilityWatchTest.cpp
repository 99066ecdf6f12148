/*
 * Starts the notification watch against a bus address that cannot be reached, then against the
 * real one, and reads the outcome from stdout. The refused start leaves a retry timer running, a
 * second refused start finds it active, and a successful start clears it.
 */
#include "Shell.h"
#include "common/TempEnv.h"

#include <gtest/gtest.h>

namespace {
std::string run(const std::function<void()>& step) {
    testing::internal::CaptureStdout();
    step();
    return testing::internal::GetCapturedStdout();
}
} // namespace

TEST(AccessibilityWatch, PollsWhileTheBusRefusesAndStopsOnceTrusted) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus";
    Shell shell;
    NotificationWatch& watch = shell.notifications;
    {
        // Lives only in this block, so the real bus address is back for the start that has to
        // succeed.
        TempEnv env;
        env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        const std::string first = run([&] { watch.startWatchingNotificationCenter(); });
        EXPECT_NE(first.find("Process NOT Trusted"), std::string::npos) << first;
        const std::string second = run([&] { watch.startWatchingNotificationCenter(); });
        EXPECT_NE(second.find("Accessibility Prefs Timer already active"), std::string::npos) << second;
    }
    const std::string trusted = run([&] { watch.startWatchingNotificationCenter(); });
    EXPECT_NE(trusted.find("Process Trusted"), std::string::npos) << trusted;
    const std::string again = run([&] { watch.startAccessibilityPrefsTimer(); });
    EXPECT_EQ(again.find("already active"), std::string::npos) << "the trusted run cleared the timer";
}
