/*
 * Checks when a feedback send is allowed: at least 60 seconds after the last one, and with fewer
 * than three sends in the past hour. Each test sets a clock by hand, records sends or plants
 * stored values, then asks canSubmit and waitTime. The timestamps live in the user defaults under
 * one key and not in the limiter object, so a test that expects an empty log creates its TempEnv
 * before the limiter.
 */
#include "services/FeedbackRateLimiter.h"

#include "common/TempEnv.h"
#include "platform/common/UserDefaults.h"
#include "services/StoredDates.h"

#include <gtest/gtest.h>

namespace {
const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// A limiter whose clock the test sets, in seconds after the start.
struct Limiter {
    double at = 0;
    // The function reads the current value of at on every call, so moving the clock needs no new
    // limiter. It holds this, so a copied Limiter would still follow the clock of the object it
    // was copied from.
    FeedbackRateLimiter limiter{[this] { return start.addMSecs(qint64(at * 1000)); }};
    void recordAt(double seconds) {
        at = seconds;
        limiter.recordSubmission();
    }
};
} // namespace

TEST(FeedbackRateLimiter, GapAndHourlyRulesAtTheirEdges) {
    struct Case {
        const char* name;
        std::vector<double> sends;
        double now;
        bool canSubmit;
        // Filled for the minute gap alone: a refusal by the hourly rule gives no wait.
        std::optional<double> wait;
    };
    // With sends at 0, 70 and 140, the gap is already met at 200, so that refusal comes from the
    // hourly rule. At 3599.5 all three still count; at exactly 3600 the first no longer does and
    // two remain. In the last case the send at 100 is taken as 30, which leaves the full 60
    // seconds.
    const Case cases[] = {
        {"nothing sent", {}, 0, true, std::nullopt},
        {"59 s after a send", {0}, 59, false, 1.0},
        {"59.9 s after a send", {0}, 59.9, false, 0.1},
        {"60 s after a send", {0}, 60, true, std::nullopt},
        {"61 s after a send", {0}, 61, true, std::nullopt},
        {"a third send within the hour", {0, 70}, 140, true, std::nullopt},
        {"a fourth send within the hour", {0, 70, 140}, 200, false, std::nullopt},
        {"the first send just left the hour", {0, 70, 140}, 3600.5, true, std::nullopt},
        {"the first send exactly an hour old", {0, 70, 140}, 3600, true, std::nullopt},
        {"the first send just inside the hour", {0, 70, 140}, 3599.5, false, std::nullopt},
        {"the clock was set back: a send later than now counts as now", {100}, 30, false, 60.0},
    };
    for (const Case& c : cases) {
        TempEnv env;
        Limiter clock;
        for (double send : c.sends)
            clock.recordAt(send);
        clock.at = c.now;
        EXPECT_EQ(clock.limiter.canSubmit(), c.canSubmit) << c.name;
        const auto wait = clock.limiter.waitTime();
        // Stops here on a mismatch, so that c.wait is known to hold a value when it is read below.
        ASSERT_EQ(wait.has_value(), c.wait.has_value()) << c.name;
        if (wait) {
            EXPECT_NEAR(*wait, *c.wait, 1e-6) << c.name;
        }
    }
}

TEST(FeedbackRateLimiter, RecordingKeepsADayAndOnlyTheHourCounts) {
    TempEnv env;
    Limiter clock;
    clock.recordAt(0);
    clock.recordAt(2 * 3600);
    clock.recordAt(2 * 3600 + 60);
    // The last send is exactly 60 seconds old and the hour holds two, so both rules pass.
    clock.at = 2 * 3600 + 120;
    EXPECT_TRUE(clock.limiter.canSubmit()) << "a send two hours ago does not count";
    EXPECT_EQ(clock.limiter.loadTimestamps().size(), 3) << "but stays stored within the day";

    // The send at 0 is now 86401 seconds old and goes; those at 7200 and 7260 stay, and the new
    // one makes three.
    clock.recordAt(86400 + 1);
    const QList<QDateTime> kept = clock.limiter.loadTimestamps();
    ASSERT_EQ(kept.size(), 3) << "the send a day ago is pruned at the next record";
    EXPECT_EQ(kept.first(), start.addSecs(2 * 3600));
    EXPECT_EQ(kept.last(), start.addSecs(86400 + 1));

    Limiter other;
    // This clock stands 29 seconds after the send recorded through the other limiter.
    other.at = 86400 + 30;
    EXPECT_FALSE(other.limiter.canSubmit()) << "every instance, and every run, reads the same store";
}

TEST(FeedbackRateLimiter, AnUndecodableStoredLogCountsAsEmptyAndIsReplaced) {
    // Bytes that do not parse, a value of the wrong type, a list whose entry is not a date, and a
    // number.
    const QVariant foreign[] = {QByteArray("not a property list"), QStringLiteral("2026-03-01T09:00:00Z"),
                                QByteArray("<plist><array><string>x</string></array></plist>"), 42};
    for (const QVariant& value : foreign) {
        TempEnv env;
        UserDefaults::setValue(QStringLiteral("FeedbackSubmissionTimestamps"), value);
        Limiter clock;
        EXPECT_TRUE(clock.limiter.canSubmit()) << value.toString().toStdString();
        EXPECT_FALSE(clock.limiter.waitTime());
        clock.recordAt(5);
        EXPECT_EQ(clock.limiter.loadTimestamps(), QList<QDateTime>{start.addSecs(5)});
    }
}

TEST(FeedbackRateLimiter, AStampFarInTheFutureHoldsForAMinuteAndIsPrunedWithTheDay) {
    TempEnv env;
    const QDateTime farAhead(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
    // Saved directly, so the limiter meets the date as one left by an earlier run.
    StoredDates::save(QStringLiteral("FeedbackSubmissionTimestamps"), {farAhead});
    EXPECT_EQ(StoredDates::load(QStringLiteral("FeedbackSubmissionTimestamps")), QList<QDateTime>{farAhead})
        << "stored dates keep their full range, past 2069";
    Limiter clock;
    EXPECT_FALSE(clock.limiter.canSubmit());
    ASSERT_TRUE(clock.limiter.waitTime().has_value());
    EXPECT_NEAR(*clock.limiter.waitTime(), 60.0, 1e-6) << "not until 2100";
    // The first look at 0 fixed the stamp to that moment. If it counted as now at each look, the
    // wait would stay at 60 seconds for good.
    clock.at = 60;
    EXPECT_TRUE(clock.limiter.canSubmit());
    clock.recordAt(86400 + 1);
    EXPECT_EQ(clock.limiter.loadTimestamps(), QList<QDateTime>{start.addSecs(86400 + 1)})
        << "the stamp counted as the moment it was first seen, and a day later it is gone";
}

// A list written as XML (a hand edit, a restored backup) is read as the binary one is, a date in the future
// included.
TEST(FeedbackRateLimiter, AnXmlListOfDatesIsRead) {
    TempEnv env;
    UserDefaults::setValue(
        QStringLiteral("FeedbackSubmissionTimestamps"),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                   "<date>2026-03-01T08:59:30Z</date><date>2100-01-01T00:00:00Z</date>"
                   "</array></plist>"));
    // The stored list is compared before a limiter looks at it, with the date ahead still
    // unchanged; 08:59:30 is 30 seconds before start.
    EXPECT_EQ(StoredDates::load(QStringLiteral("FeedbackSubmissionTimestamps")),
              (QList<QDateTime>{start.addSecs(-30), QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)}));
    Limiter clock;
    EXPECT_FALSE(clock.limiter.canSubmit()) << "the date ahead counts as now";
}
