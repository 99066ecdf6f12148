/*
 * Tests the poller that reads the timer database on a background queue and hands its results to
 * the main thread. The tests write a database, start polling and let the event loop deliver
 * onTimerFired for timers that went off, then onUpdate with the list. The poller remembers timer
 * states across a stop, which is how a firing between two starts is noticed. The callbacks append
 * to events, so one comparison checks content and order.
 */
#include "timers/TimerPoller.h"

#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "common/FireTimeArchive.h"
#include "common/TempEnv.h"
#include "common/TimerStoreFixture.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <atomic>
#include <gtest/gtest.h>

namespace {

constexpr double pollerNow = 1700000000;
// Long enough that only the poll at the start runs during a test.
constexpr double interval = 600;

// The stored date counts from referenceDate, hence the subtraction. With secondsLeft at -1 the row
// still has the running state but its time has passed.
TimerRow runningRow(std::int64_t key, const char* url, double secondsLeft = 60) {
    return {.primaryKey = key,
            .state = 3,
            .fireTime = FireTimeArchive::date(pollerNow + secondsLeft - FireTimeArchive::referenceDate,
                                              FireTimeArchive::Encoding::binary),
            .url = url};
}
TimerRow paused(std::int64_t key, const char* url) {
    return {.primaryKey = key,
            .state = 2,
            .fireTime = FireTimeArchive::interval(20, FireTimeArchive::Encoding::binary),
            .url = url};
}
TimerRow fired(std::int64_t key, const char* url) {
    return {.primaryKey = key, .state = 1, .fired = true, .url = url};
}

class ClockTimerPolling : public testing::Test {
protected:
    ClockTimerPolling() {
        poller.onUpdate = [this](const TimerEntries& entries) {
            EXPECT_EQ(poller.latestTimers(), entries) << "latestTimers is set before onUpdate runs";
            events.append(QStringLiteral("update %1").arg(entries.size()));
            ++updates;
        };
        poller.onTimerFired = [this](const TimerEntry& entry) {
            EXPECT_EQ(entry.state, TimerState::fired);
            EXPECT_EQ(entry.remainingSeconds, 0);
            events.append("fired " + entry.id);
        };
    }

    // One poll from a fresh start, published.
    void pollOnce() {
        // Counting from here proves a new publication, and the interval is too long for a second
        // poll. Stopping empties the list but keeps the states that the next poll compares with.
        const int before = updates;
        poller.startPolling(interval);
        ASSERT_TRUE(waitUntil([&] { return updates == before + 1; }));
        poller.stopPolling();
    }

    // Lets every queued poll finish and hands its publication, if any, to the callbacks.
    void settle() {
        // The order matters: a poll posts its publication to this thread, so events are sent once
        // the queue has nothing left to post.
        poller.waitUntilIdle();
        QCoreApplication::sendPostedEvents();
    }

    TempEnv env;
    TimerPoller poller{[] { return pollerNow; }};
    QStringList events;
    int updates = 0;
};

TEST_F(ClockTimerPolling, PublishesTheOrderedListAndEmptiesItOnStop) {
    TimerStoreFixture::write({runningRow(1, "a"), paused(2, "b"), fired(3, "c")});
    poller.startPolling(interval);
    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    // A reference to the poller's own list, which stopPolling empties, so the entries are read
    // before the stop.
    const TimerEntries& latest = poller.latestTimers();
    ASSERT_EQ(latest.size(), 3);
    EXPECT_EQ(latest[0].id, "b");
    EXPECT_EQ(latest[1].id, "a");
    EXPECT_EQ(latest[1].remainingSeconds, 60);
    EXPECT_EQ(latest[2].id, "c");

    poller.stopPolling();
    EXPECT_TRUE(poller.latestTimers().isEmpty());
    settle();
    EXPECT_EQ(updates, 1);
}

TEST_F(ClockTimerPolling, ReportsEachTimerThatFiredSinceThePreviousPollBeforeTheList) {
    TimerStoreFixture::write({runningRow(1, "a"), paused(2, "b"), fired(3, "c"), runningRow(4, "d")});
    pollOnce();
    // a and b went off; c was already fired; d stays; e is new and already fired.
    TimerStoreFixture::write(
        {runningRow(1, "a", -1), fired(2, "b"), fired(3, "c"), runningRow(4, "d"), fired(5, "e")});
    pollOnce();
    pollOnce();
    // e is not reported because no earlier poll saw it unfired. The third poll finds the same
    // states and so reports no firing.
    EXPECT_EQ(events, QStringList({"update 4", "fired a", "fired b", "update 5", "update 5"}));
}

TEST_F(ClockTimerPolling, AStoreThatCannotBeReadPublishesNothingAndKeepsTheStates) {
    QList<TimerRow> rows{runningRow(1, "a")};
    // 59 long titles spread the rows over many pages, so with the last page damaged a read can get
    // through earlier rows before it fails.
    for (int key = 2; key <= 60; ++key)
        rows.append({.primaryKey = key, .state = 1, .fired = true, .title = QString(400, QChar('t'))});
    TimerStoreFixture::write(rows);
    pollOnce();

    // a is now due. Had the failed poll stored its states, the firing would be lost; it is
    // reported after the repair instead.
    rows[0] = runningRow(1, "a", -1);
    TimerStoreFixture::write(rows);
    TimerStoreFixture::damageLastPage();
    poller.startPolling(interval);
    settle();
    EXPECT_EQ(events, QStringList{"update 60"}) << "the rows before the damage must not be published";
    poller.stopPolling();

    TimerStoreFixture::write(rows);
    pollOnce();
    EXPECT_EQ(events, QStringList({"update 60", "fired a", "update 60"}));
}

// A store that stays as it is, however large, costs the main thread one list, not one at every poll.
TEST_F(ClockTimerPolling, AListThatDidNotChangeIsNotPublishedAgain) {
    TimerStoreFixture::write({fired(1, "a"), fired(2, "b")});
    poller.startPolling(0.01);
    // A quiet period is what is measured: about twenty polls of the unchanged store, none publishing again.
    runEventLoopFor(200);
    settle();
    EXPECT_EQ(events, QStringList{"update 2"});
    poller.stopPolling();
    pollOnce();
    EXPECT_EQ(events, QStringList({"update 2", "update 2"})) << "a new start publishes again";
}

TEST_F(ClockTimerPolling, APollThatEndsAfterStopPublishesNothing) {
    TimerStoreFixture::write({runningRow(1, "a")});
    pollOnce();
    TimerStoreFixture::write({runningRow(1, "a", -1)});
    // The poll may run to its end on the queue, but the stop comes before the event loop could
    // deliver it. It must not store its states either, or the last poll would not report a.
    poller.startPolling(interval);
    poller.stopPolling();
    settle();
    EXPECT_EQ(events, QStringList{"update 1"});
    EXPECT_TRUE(poller.latestTimers().isEmpty());

    pollOnce();
    EXPECT_EQ(events, QStringList({"update 1", "fired a", "update 1"})) << "the dropped poll saw nothing";
}

TEST_F(ClockTimerPolling, AMissingStoreIsReportedOnceNotAtEveryStart) {
    const QStringList lines = capturedLog([&] {
        // About ten polls in each start fail the same way, yet the failure is logged once, even
        // across the restart.
        for (int start = 0; start < 2; ++start) {
            poller.startPolling(0.01);
            runEventLoopFor(100);
            settle();
            poller.stopPolling();
            settle();
        }
    });
    const QString starting = "TimerPoller info: Starting timer poller with interval 0.010000s";
    const QString failure = "TimerPoller error: Failed to open timer database: " + TimerStoreFixture::path() +
                            ": No such file or directory.";
    EXPECT_EQ(lines, QStringList({starting, failure, starting}));
    EXPECT_EQ(updates, 0);
}

TEST_F(ClockTimerPolling, ARestartReopensTheStoreBeforeItsFirstPoll) {
    TimerStoreFixture::write({});
    const QStringList lines = capturedLog([&] {
        poller.startPolling(interval);
        // A second start without a stop closes and reopens the database and drops the first
        // start's poll; the second stop below finds nothing to close.
        poller.startPolling(interval);
        settle();
        poller.stopPolling();
        poller.stopPolling();
        settle();
    });
    const QString opened = "TimerPoller info: Opened timer database at " + TimerStoreFixture::path();
    const QString closed = "TimerPoller info: Closed timer database";
    EXPECT_EQ(lines.filter("database"), QStringList({opened, closed, opened, closed}));
    EXPECT_EQ(updates, 1) << "only the poll of the second start is published";
}

TEST_F(ClockTimerPolling, TicksDoNotPileUpPollsBehindASlowStore) {
    TimerStoreFixture::write({});
    // Both are declared before the poller, whose clock uses them from the polling thread; the
    // counter is atomic because this thread reads it too.
    QSemaphore firstPollMayEnd;
    std::atomic<int> polls = 0;
    // The clock doubles as a hook: the first poll to ask for the time is blocked here until
    // released.
    TimerPoller slow([&] {
        if (++polls == 1) firstPollMayEnd.acquire();
        return pollerNow;
    });
    slow.startPolling(0.005);
    EXPECT_TRUE(waitUntil([&] { return polls == 1; })) << "the first poll is held";
    // Some forty ticks of 5 ms pass while the first poll is held.
    runEventLoopFor(200);
    slow.stopPolling();
    firstPollMayEnd.release();
    slow.waitUntilIdle();
    EXPECT_LE(polls, 2) << "the held poll and at most one waiting behind it";
}

} // namespace
