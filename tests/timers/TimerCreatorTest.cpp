/*
 * Tests the in-app countdown timers against a clock that stands still until a test moves it.
 * Moving it fires nothing by itself: a timer that is due goes off in the next tick. Firing calls
 * onTimerFired at once, while changes to the list queue an onUpdate that arrives when the event
 * loop runs. The usual order in a test is therefore create, advance, tick, processEvents, then
 * compare what the callbacks recorded.
 */
#include "timers/TimerCreator.h"

#include "common/EventLoopWait.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The fake clock drives every deadline; the tick timer is slowed down so that only tick() calls of the test
// advance the timers.
class InAppTimers : public ::testing::Test {
protected:
    // log keeps both kinds of callback in one sequence, so a test can check which came first.
    void SetUp() override {
        creator.onUpdate = [this](const TimerEntries& list) {
            published.append(list);
            log.append(QStringLiteral("update"));
        };
        creator.onTimerFired = [this](const TimerEntry& entry) {
            fired.append(entry);
            log.append(QStringLiteral("fired ") + entry.id);
        };
    }

    void advance(double seconds) { now = now.addMSecs(static_cast<qint64>(seconds * 1000)); }
    // Delivers the queued publishes, then forgets what was seen so far.
    void settle() {
        QCoreApplication::processEvents();
        published.clear();
        fired.clear();
        log.clear();
    }

    // Declared before the creator, whose clock reads it through this, so it exists for as long as
    // the creator does.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    TimerCreator creator{[this] { return now; }, 1h};
    QList<TimerEntries> published;
    TimerEntries fired;
    QStringList log;
};

TEST_F(InAppTimers, NewTimerRunsFromNowAndIsPublishedLater) {
    const QString id = creator.createTimer(QStringLiteral("Tea"), 300);

    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^quillmere-timer-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
            .match(id)
            .hasMatch())
        << id.toStdString();
    EXPECT_TRUE(published.isEmpty()) << "the list reaches listeners through the event loop";
    EXPECT_TRUE(creator.isTicking());
    EXPECT_TRUE(creator.hasActiveTimers());
    EXPECT_FALSE(creator.hasCompletedTimers());

    advance(10);
    const TimerEntry expected{id, 0, QStringLiteral("Tea"), 300, 290, TimerState::running, true};
    EXPECT_EQ(creator.entries(), TimerEntries{expected});

    // This list was taken when createTimer queued it, before the clock moved, so it still says 300
    // although entries() says 290.
    QCoreApplication::processEvents();
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(published[0][0].remainingSeconds, 300) << "the list is taken when it is published";
}

TEST_F(InAppTimers, EmptyCreatorStillPublishesEmptyLists) {
    EXPECT_TRUE(creator.entries().isEmpty());
    EXPECT_FALSE(creator.hasActiveTimers());
    EXPECT_FALSE(creator.hasCompletedTimers());
    EXPECT_FALSE(creator.isTicking());

    // Each call queues a publish even though it removes nothing, which makes the two empty lists
    // below.
    creator.cancelAllTimers();
    creator.clearCompleted();
    QCoreApplication::processEvents();

    EXPECT_EQ(published, (QList<TimerEntries>{{}, {}}));
}

TEST_F(InAppTimers, TimersDueTogetherFireInListOrderBeforeTheListIsPublished) {
    // The longer timer comes first in the list, so firing in list order and firing by deadline
    // would give different logs.
    const QString first = creator.createTimer(std::nullopt, 60);
    const QString second = creator.createTimer(std::nullopt, 30);
    const QString later = creator.createTimer(std::nullopt, 600);
    settle();

    advance(61);
    creator.tick();
    QCoreApplication::processEvents();

    // Two timers fire in one pass but share one update, which comes after both.
    EXPECT_EQ(log, (QStringList{"fired " + first, "fired " + second, "update"}));
    ASSERT_EQ(fired.size(), 2);
    EXPECT_EQ(fired[0].state, TimerState::fired);
    EXPECT_EQ(fired[0].remainingSeconds, 0);
    ASSERT_EQ(published.size(), 1);
    const TimerEntries& list = published[0];
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].state, TimerState::fired);
    EXPECT_EQ(list[1].state, TimerState::fired);
    EXPECT_EQ(list[2].id, later);
    EXPECT_EQ(list[2].remainingSeconds, 539);
    EXPECT_TRUE(creator.isTicking()) << "one timer still runs";
}

TEST_F(InAppTimers, AFiredCallbackThatRestartsItsTimerNeitherSkipsNorAddsToThePass) {
    const QString first = creator.createTimer(std::nullopt, 10);
    const QString second = creator.createTimer(std::nullopt, 10);
    const QString later = creator.createTimer(std::nullopt, 600);
    QStringList firedIds;
    // Replaces the callback from SetUp. Each call changes the list during the pass: first, second,
    // later becomes second, later, new first, and then later, new first, new second. A plain walk
    // by index would skip second, and one that runs to the growing end would fire the new timers,
    // which are already due.
    creator.onTimerFired = [&](const TimerEntry& entry) {
        firedIds.append(entry.id);
        creator.restartTimer(entry.id, 0);
    };
    advance(11);
    creator.tick();

    EXPECT_EQ(firedIds, (QStringList{first, second})) << "the new zero-length timers wait for the next tick";
    const TimerEntries list = creator.entries();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, later);
    EXPECT_EQ(list[1].state, TimerState::running);
    EXPECT_EQ(list[2].state, TimerState::running);
}

TEST_F(InAppTimers, FiresOnceWhenItsTimeHasPassedThenTheTickTimerStops) {
    creator.createTimer(std::nullopt, 5);
    // Half a second is left, so this tick does nothing; at exactly 5 seconds the timer is due.
    advance(4.5);
    creator.tick();
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_TRUE(creator.isTicking());

    advance(0.5);
    creator.tick();
    creator.tick();
    ASSERT_EQ(fired.size(), 1) << "a fired timer is not fired again";
    EXPECT_FALSE(creator.isTicking());
    EXPECT_FALSE(creator.hasActiveTimers());
    EXPECT_TRUE(creator.hasCompletedTimers());

    advance(100);
    EXPECT_EQ(creator.entries()[0].remainingSeconds, 0);

    creator.createTimer(std::nullopt, 5);
    EXPECT_TRUE(creator.isTicking());
}

TEST_F(InAppTimers, DurationsOfZeroOrLessShowNothingLeftAndFireAtTheNextTick) {
    for (double duration : {0.0, -5.0}) {
        TimerCreator own([this] { return now; }, 1h);
        own.createTimer(std::nullopt, duration);
        // The time left is floored at 0, also for -5, and the timer still counts as running:
        // creation does not fire it.
        EXPECT_EQ(own.entries()[0].remainingSeconds, 0);
        EXPECT_EQ(own.entries()[0].state, TimerState::running);
        own.tick();
        EXPECT_EQ(own.entries()[0].state, TimerState::fired) << duration;
    }
}

TEST_F(InAppTimers, ClearCompletedRemovesOnlyFiredTimers) {
    creator.createTimer(std::nullopt, 10);
    const QString longOne = creator.createTimer(std::nullopt, 100);
    // At 20 seconds the first timer is due and the second has 100 - 20 = 80 left.
    advance(20);
    creator.tick();
    settle();

    creator.clearCompleted();
    ASSERT_EQ(creator.entries().size(), 1);
    EXPECT_EQ(creator.entries()[0].id, longOne);
    EXPECT_EQ(creator.entries()[0].remainingSeconds, 80) << "the running timer keeps its start";
    EXPECT_TRUE(creator.isTicking());

    advance(100);
    creator.tick();
    creator.clearCompleted();
    EXPECT_TRUE(creator.entries().isEmpty());
    QCoreApplication::processEvents();
    ASSERT_FALSE(published.isEmpty());
    EXPECT_TRUE(published.last().isEmpty());
}

TEST_F(InAppTimers, RemovingTimersKeepsTheOrderAndStopsTickingWhenNoneIsLeft) {
    const QString first = creator.createTimer(std::nullopt, 60);
    const QString second = creator.createTimer(std::nullopt, 60);
    const QString third = creator.createTimer(std::nullopt, 60);

    creator.removeTimer(second);
    creator.removeTimer(QStringLiteral("quillmere-timer-unknown"));
    ASSERT_EQ(creator.entries().size(), 2);
    EXPECT_EQ(creator.entries()[0].id, first);
    EXPECT_EQ(creator.entries()[1].id, third);
    EXPECT_TRUE(creator.isTicking());

    // Removing the last running timer stops the ticking at once, with no tick() in between.
    creator.removeTimer(first);
    creator.removeTimer(third);
    EXPECT_FALSE(creator.isTicking());

    creator.createTimer(std::nullopt, 60);
    creator.cancelAllTimers();
    EXPECT_TRUE(creator.entries().isEmpty());
    EXPECT_FALSE(creator.isTicking());
}

TEST_F(InAppTimers, RestartPublishesWithoutTheOldTimerThenWithTheNewOneLast) {
    const QString old = creator.createTimer(QStringLiteral("Tea"), 60);
    const QString other = creator.createTimer(std::nullopt, 120);
    advance(30);
    settle();

    // A restart is a removal followed by a creation, and each queues its own list; the first shows
    // the moment in between. The new timer goes to the end with a new id, a full 60 seconds and no
    // title, so Tea is not carried over.
    creator.restartTimer(old, 60);
    QCoreApplication::processEvents();

    ASSERT_EQ(published.size(), 2);
    ASSERT_EQ(published[0].size(), 1);
    EXPECT_EQ(published[0][0].id, other);
    ASSERT_EQ(published[1].size(), 2);
    const TimerEntry& fresh = published[1][1];
    EXPECT_NE(fresh.id, old);
    EXPECT_EQ(fresh.title, std::nullopt);
    EXPECT_EQ(fresh.totalDuration, 60);
    EXPECT_EQ(fresh.remainingSeconds, 60);
}

TEST_F(InAppTimers, DeadlinesFollowTheWallClockWhenItIsSet) {
    creator.createTimer(std::nullopt, 60);

    // The deadline is a fixed point on the clock, so an hour back adds 3600 to the 60 left. Two
    // hours forward then puts the clock 3540 seconds past it.
    advance(-3600);
    EXPECT_EQ(creator.entries()[0].remainingSeconds, 3660) << "no upper clamp";
    creator.tick();
    EXPECT_EQ(creator.entries()[0].state, TimerState::running);

    advance(7200);
    creator.tick();
    EXPECT_EQ(creator.entries()[0].state, TimerState::fired);
}

TEST_F(InAppTimers, TheTickTimerAdvancesTheTimersOnItsOwn) {
    // The ticks are real, one every 10 ms, but the clock is still the fake one: without the
    // advance below the timer would not become due.
    TimerCreator quick([this] { return now; }, 10ms);
    bool done = false;
    quick.onTimerFired = [&done](const TimerEntry&) { done = true; };
    quick.createTimer(std::nullopt, 5);
    advance(6);

    EXPECT_TRUE(waitUntil([&done] { return done; }));
    EXPECT_TRUE(waitUntil([&quick] { return !quick.isTicking(); }));
}

TEST_F(InAppTimers, QueuedPublishIsDroppedWithItsCreator) {
    bool called = false;
    auto own = std::make_unique<TimerCreator>([this] { return now; }, 1h);
    own->onUpdate = [&called](const TimerEntries&) { called = true; };
    own->createTimer(std::nullopt, 60);
    // The publish is queued but not yet delivered; if it outlived its creator, the processEvents
    // below would run it for a destroyed object.
    own.reset();

    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
