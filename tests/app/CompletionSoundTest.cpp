/*
 * Launches the application delegate with a fake sound player and fires a finished timer twice by
 * hand through the callback the launch installed: once with the completion sound off, once after
 * it is switched on while running.
 */
#include "app/AppDelegate.h"
#include "common/TempEnv.h"
#include "fakes/FakeSound.h"
#include "platform/common/UserDefaults.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutApplier.h"
#include "timers/TimerCreator.h"
#include "timers/TimerPoller.h"

#include <gtest/gtest.h>

namespace {

// The launch wires a finished timer to the sound theme's "complete" event, while the setting asks for it.
TEST(CompletionSound, AFinishedTimerPlaysTheThemesCompleteSoundWhenItIsOn) {
    TempEnv env;
    const QString flag = QStringLiteral("analytics/flagOverrides/timer-feature");
    // The override is stored before the settings load and the launch, and removed at the end so
    // that later tests do not see it.
    UserDefaults::setValue(flag, true);
    AppConfig::shared().loadSettings();
    AppConfig::shared().saveSettings([](Settings& s) { s.timerCompletionSoundEnabled = false; });
    FakeSound sound;
    const TimerEntry finished{.id = "a", .primaryKey = 7, .totalDuration = 60, .remainingSeconds = 0};
    {
        AppDelegate delegate{{}};
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(TimerCreator::shared().onTimerFired);
        TimerCreator::shared().onTimerFired(finished);
        EXPECT_TRUE(sound.played.isEmpty()) << "the sound is off";

        AppConfig::shared().saveSettings([](Settings& s) { s.timerCompletionSoundEnabled = true; });
        AppConfig::shared().applyTimerSettings();
        TimerCreator::shared().onTimerFired(finished);
        EXPECT_EQ(sound.played, QStringList{"complete"});
    }
    // The poller and the shortcuts are shared by the process and outlive the delegate's block, so
    // they are reset here.
    TimerPoller::shared().stopPolling();
    ShortcutApplier::shared().apply(Settings());
    UserDefaults::remove(flag);
}

} // namespace
