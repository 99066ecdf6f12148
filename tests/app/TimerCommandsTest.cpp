/*
 * Runs the commands behind the timer submenu with the data its actions would carry, and checks the
 * list of the shared TimerCreator afterwards. The commands take a loose QVariant, so much of this
 * is about data of the wrong shape, which has to leave the list as it was. The fixture turns the
 * feature flag on first, because the commands do nothing without it.
 */
#include "app/TimerCommands.h"

#include "common/TempEnv.h"
#include "platform/common/UserDefaults.h"
#include "timers/TimerCreator.h"

#include <gtest/gtest.h>

namespace {
class TimerMenuCommands : public ::testing::Test {
protected:
    TimerMenuCommands() { setFeature(true); }
    ~TimerMenuCommands() override {
        // The list outlives the test, and the next one counts its entries from zero.
        TimerCreator::shared().cancelAllTimers();
        UserDefaults::remove(QStringLiteral("analytics/flagOverrides/timer-feature"));
    }
    static void setFeature(bool on) {
        UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), on);
    }
    static QStringList ids() {
        QStringList list;
        for (const TimerEntry& entry : TimerCreator::shared().entries())
            list << entry.id;
        return list;
    }
    TempEnv env;
};
} // namespace

TEST_F(TimerMenuCommands, NothingHappensWhileTheTimerFeatureIsOff) {
    setFeature(false);
    TimerCommands::startPresetTimer(qint64(60));
    EXPECT_TRUE(TimerCreator::shared().entries().isEmpty());
    setFeature(true);
    // Made through the creator itself, so that there is a timer for the two commands to leave
    // alone once the flag is off.
    const QString id = TimerCreator::shared().createTimer(std::nullopt, 60);
    setFeature(false);
    TimerCommands::removeTimer(id);
    TimerCommands::cancelAllTimers();
    EXPECT_EQ(ids(), QStringList{id});
}

TEST_F(TimerMenuCommands, PresetsBelowOneSecondStartNothing) {
    TimerCommands::startPresetTimer(qint64(0));
    // An empty QVariant counts as no duration and is turned away like zero.
    TimerCommands::startPresetTimer(QVariant());
    EXPECT_TRUE(TimerCreator::shared().entries().isEmpty());
    TimerCommands::startPresetTimer(qint64(180));
    ASSERT_EQ(TimerCreator::shared().entries().size(), 1);
    EXPECT_EQ(TimerCreator::shared().entries()[0].totalDuration, 180);
    EXPECT_FALSE(TimerCreator::shared().entries()[0].title.has_value());
}

TEST_F(TimerMenuCommands, RestartReplacesTheTimerOnlyWhenTheDataHasItsShape) {
    TimerCreator& creator = TimerCreator::shared();
    const QString tea = creator.createTimer(QStringLiteral("Tea"), 300);
    const QString other = creator.createTimer(std::nullopt, 60);

    // The duration must be a number: the text "300" is refused although it could be converted. A
    // bare id, which removeTimer accepts, is refused here.
    for (const QVariant& malformed :
         {QVariant(), QVariant(tea), QVariant(QVariantMap{}),
          QVariant(QVariantMap{{"id", tea}, {"duration", "300"}}), QVariant(QVariantMap{{"id", tea}})})
        TimerCommands::restartTimer(malformed);
    EXPECT_EQ(ids(), (QStringList{tea, other})) << "malformed data changes nothing";

    TimerCommands::restartTimer(QVariantMap{{"id", tea}, {"duration", 300.0}});
    const TimerEntries afterRestart = creator.entries();
    ASSERT_EQ(afterRestart.size(), 2);
    // The old timer is taken out and a new one added at the end under a new id, so the untouched
    // one moves up to the first place.
    EXPECT_EQ(afterRestart[0].id, other);
    EXPECT_NE(afterRestart[1].id, tea);
    EXPECT_EQ(afterRestart[1].totalDuration, 300);
    EXPECT_FALSE(afterRestart[1].title.has_value()) << "the title is not carried over";

    // A missing id is tolerated where a missing duration is not: a new timer starts and nothing is
    // removed, so two entries become three.
    TimerCommands::restartTimer(QVariantMap{{"duration", 60.0}});
    EXPECT_EQ(creator.entries().size(), 3) << "without an id the old timer stays";
}

TEST_F(TimerMenuCommands, RemoveTakesOnlyAnIdAndCancelAllEmptiesTheList) {
    TimerCreator& creator = TimerCreator::shared();
    const QString first = creator.createTimer(std::nullopt, 60);
    const QString second = creator.createTimer(std::nullopt, 60);
    // The reverse of restarting: the id must come bare, and a map holding it removes nothing.
    TimerCommands::removeTimer(QVariantMap{{"id", first}});
    EXPECT_EQ(ids(), (QStringList{first, second}));
    TimerCommands::removeTimer(first);
    EXPECT_EQ(ids(), QStringList{second});
    TimerCommands::cancelAllTimers();
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_FALSE(creator.isTicking()) << "cancelling the last timer stops the tick";
}
