/*
 * Checks how timers from the Clock store and timers started in the app are joined into one list in
 * the view model. wire() takes two choices, whether to detect Clock timers and whether a finished
 * timer sounds, and hooks the wiring into the callbacks of the creator and the poller. Clock
 * timers arrive through polling, so tests wait for them with waitUntil. The last tests use the
 * shared objects through a whole Shell, to see what stays behind when it goes.
 */
#include "app/TimerWiring.h"

#include "Shell.h"
#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "common/FireTimeArchive.h"
#include "common/TempEnv.h"
#include "common/TimerStoreFixture.h"
#include "overlay/ViewModel.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/UserDefaults.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "shortcuts/CGSKeyboardShortcut.h"
#include "timers/TimerCreator.h"
#include "timers/TimerPoller.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {
// A timer halfway through its 600 seconds: it fires 300 seconds from now, far too late to finish
// during a test.
TimerRow runningRow(std::int64_t key) {
    const double now = QDateTime::currentSecsSinceEpoch() - 978307200.0;
    return {.primaryKey = key,
            .state = 3,
            .duration = 600,
            .fireTime = FireTimeArchive::date(now + 300, FireTimeArchive::Encoding::binary)};
}

// The key and times are the same for each id, as the tests that use it need no more than a timer
// being there.
TimerEntry clockTimer(const QString& id) {
    return {.id = id, .primaryKey = 7, .totalDuration = 600, .remainingSeconds = 300};
}

class Wiring : public ::testing::Test {
protected:
    Wiring() {
        // Counts the announcements of changed timer content, which go through the default center
        // and not through the model.
        posted = NotificationCenter::defaultCenter().observe(NotificationNames::timerContentDidChange,
                                                             [this] { ++announcements; });
    }
    QStringList shownIds() const {
        QStringList ids;
        for (const TimerEntry& entry : model.activeTimers())
            ids << entry.id;
        return ids;
    }
    // Where each shown timer comes from, in order: 'c' for the Clock store, 'n' for started here.
    QString shownSources() const {
        QString sources;
        for (const TimerEntry& entry : model.activeTimers())
            sources += entry.isNative ? 'n' : 'c';
        return sources;
    }

    TempEnv env;
    // Ticks would republish the lists under test; none come during a test.
    TimerCreator creator{&QDateTime::currentDateTimeUtc, std::chrono::hours(1)};
    TimerPoller poller;
    ViewModel model;
    int sounds = 0;
    int announcements = 0;
    NotificationCenter::Token posted;
    // Declared last, so it is destroyed first, while the creator and poller whose callbacks it
    // clears still exist.
    TimerWiring wiring{creator, poller, model, [this] { ++sounds; }};
};
} // namespace

TEST_F(Wiring, ClockTimersComeFirstThenTheOnesStartedHere) {
    // The store is written before wire(), so the poller finds both rows when it starts.
    TimerStoreFixture::write({runningRow(1), runningRow(2)});
    creator.createTimer(std::nullopt, 60);
    wiring.wire(true, false);
    EXPECT_TRUE(waitUntil([&] { return shownSources() == "ccn"; })) << shownSources().toStdString();
    creator.createTimer(std::nullopt, 60);
    EXPECT_TRUE(waitUntil([&] { return shownSources() == "ccnn"; }))
        << "an in-app change keeps the Clock timers";
    EXPECT_GT(announcements, 0);
    // Ends the polling before TempEnv and the store in it go.
    poller.stopPolling();
}

TEST_F(Wiring, WithoutDetectionOnlyTheTimersStartedHereShow) {
    TimerStoreFixture::write({runningRow(1)});
    wiring.wire(true, false);
    ASSERT_TRUE(waitUntil([&] { return shownSources() == "c"; }));

    wiring.wire(false, false);
    // Checked without waiting: the list has to be empty as soon as wire() returns, not at the next
    // poll.
    EXPECT_TRUE(shownIds().isEmpty()) << "turning detection off drops the Clock timers at once";
    const QString native = creator.createTimer(std::nullopt, 60);
    ASSERT_TRUE(waitUntil([&] { return shownIds() == QStringList{native}; }));
}

// Every stored change of any setting wires the timers again; a Clock store that is not there is said once.
TEST_F(Wiring, WiringAgainKeepsPollingAndAMissingStoreIsSaidOnce) {
    const QStringList lines = capturedLog([&] {
        // No store is written in this test, so each read fails. Waiting until the poller is idle
        // makes sure that a read has ended before the next wiring, so repeated errors would show
        // in the log.
        for (const bool sound : {false, true, true, false}) {
            wiring.wire(true, sound);
            poller.waitUntilIdle();
        }
        // Detection going off and on again does start the poller anew, hence two starting lines,
        // but the missing store is still reported just once.
        wiring.wire(false, false);
        wiring.wire(true, false);
        poller.waitUntilIdle();
    });
    EXPECT_EQ(lines.filter("Starting timer poller").size(), 2)
        << "started, and again after detection was off";
    EXPECT_EQ(lines.filter(" error: "),
              QStringList{"TimerPoller error: Failed to open timer database: " + TimerStoreFixture::path() +
                          ": No such file or directory."})
        << lines.join('\n').toStdString();
    poller.stopPolling();
}

TEST_F(Wiring, AFinishedTimerSoundsOnlyWhenWanted) {
    wiring.wire(false, false);
    // The callbacks are called directly, as the sources do when a timer ends. No sound is counted
    // for the first call; after the second wire() the creator and the poller add one each, which
    // makes 2.
    creator.onTimerFired(clockTimer("a"));
    EXPECT_EQ(sounds, 0);
    wiring.wire(false, true);
    creator.onTimerFired(clockTimer("a"));
    poller.onTimerFired(clockTimer("b"));
    EXPECT_EQ(sounds, 2);
}

TEST(TimerWiringLifetime, TheSourcesForgetAWiringThatHasGone) {
    TempEnv env;
    TimerCreator creator{&QDateTime::currentDateTimeUtc, std::chrono::hours(1)};
    TimerPoller poller;
    ViewModel model;
    {
        TimerWiring wiring{creator, poller, model, [] {}};
        wiring.wire(true, true);
        poller.stopPolling();
    }
    // A callback left in place would refer to the wiring after its end, and the sources live on.
    EXPECT_FALSE(creator.onUpdate || creator.onTimerFired || poller.onUpdate || poller.onTimerFired);
}

TEST(TimerContent, ADelegateThatHasGoneIsNoLongerCalled) {
    TempEnv env;
    const QString flag = QStringLiteral("analytics/flagOverrides/timer-feature");
    UserDefaults::setValue(flag, true);
    {
        Shell shell;
        shell.delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(TimerCreator::shared().onUpdate) << "the launch wires the timers";
    }
    // Applies the timer settings with the shell gone. Had the delegate left its hook there, this
    // would call into it; onUpdate staying empty shows that nothing was wired again.
    AppConfig::shared().applyTimerSettings();
    EXPECT_FALSE(TimerCreator::shared().onUpdate);
    EXPECT_FALSE(AXManager::shared().appNotificationObserved);
    // The launch also started things that belong to the process, the shared poller and the hot
    // keys, and these are stopped by hand for the tests that follow.
    TimerPoller::shared().stopPolling();
    CGSKeyboardShortcut::invalidateAll();
    UserDefaults::remove(flag);
}

TEST(TimerContent, TimersBringUpTheItemsUnlessTheUserTurnedThemOff) {
    TempEnv env;
    AppConfig::shared().loadSettings();
    Shell shell;
    // The view model is shared, so it is emptied first: an earlier test's timer would bring up the
    // items.
    ViewModel::shared().setActiveTimers({});
    shell.items.timerContentDidChange();
    EXPECT_FALSE(shell.items.cursorAppsWindowController()) << "no timers, nothing to show";

    ViewModel::shared().setActiveTimers({clockTimer("a")});
    AppConfig::shared().settings.cursorAppListActive = false;
    shell.items.timerContentDidChange();
    EXPECT_FALSE(shell.items.cursorAppsWindowController()) << "the items were turned off";

    // This setting has three states: false means the user turned the items off, while unset leaves
    // timers free to bring them up.
    AppConfig::shared().settings.cursorAppListActive.reset();
    AppConfig::shared().writeSettings();
    shell.items.timerContentDidChange();
    EXPECT_TRUE(shell.items.cursorAppsWindowController());
    // Takes the timer out of the shared model again, for the next test.
    ViewModel::shared().setActiveTimers({});
}
