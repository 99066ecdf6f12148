#include "timers/TimerStore.h"

#include "common/CapturedLog.h"
#include "common/FireTimeArchive.h"
#include "common/TempEnv.h"
#include "common/TimerStoreFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Encoding = FireTimeArchive::Encoding;
constexpr double now = 1700000000;

QByteArray firesIn(double seconds) {
    return FireTimeArchive::date(now + seconds - FireTimeArchive::referenceDate, Encoding::binary);
}
QByteArray left(double seconds) {
    return FireTimeArchive::interval(seconds, Encoding::binary);
}

std::optional<TimerEntries> readStore(QStringList* log = nullptr) {
    TimerStore store([] { return now; });
    std::optional<TimerEntries> entries;
    const QStringList lines = capturedLog([&] { entries = store.readTimers(); });
    if (log) *log = lines.filter(QStringLiteral(" error: "));
    return entries;
}

TimerEntry entry(QString id, std::int64_t key, double total, double remaining, TimerState state,
                 std::optional<QString> title = std::nullopt) {
    return {std::move(id), key, std::move(title), total, remaining, state, false};
}

class ClockTimerStore : public testing::Test {
protected:
    TempEnv env;
};

TEST_F(ClockTimerStore, TurnsRowsIntoOrderedEntries) {
    TimerStoreFixture::write({
        {.primaryKey = 1,
         .state = 3,
         .duration = 600,
         .fireTime = firesIn(90),
         .title = "Tea",
         .url = "u-running"},
        {.primaryKey = 2, .state = 2, .duration = 60, .fireTime = left(10), .title = "", .url = "u-paused"},
        {.primaryKey = 3, .state = 3, .fireTime = firesIn(0), .url = "u-due"},
        {.primaryKey = 4, .state = 3, .fireTime = firesIn(-5), .url = ""},
        {.primaryKey = 5, .state = 1, .duration = std::nullopt, .fired = true},
        {.primaryKey = 6, .state = 1, .fired = true, .dismissed = true, .url = "u-dismissed"},
        {.primaryKey = 7, .state = 1, .url = "u-never-fired"},
        {.primaryKey = 8, .state = 4, .fireTime = firesIn(20), .url = "u-other-state"},
        {.primaryKey = 9, .state = 3, .fireTime = firesIn(90), .url = "u-same-time"},
    });
    QStringList errors;
    const std::optional<TimerEntries> entries = readStore(&errors);
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const TimerEntries expected = {
        entry("u-paused", 2, 60, 10, TimerState::paused, ""),
        entry("u-running", 1, 600, 90, TimerState::running, "Tea"),
        entry("u-same-time", 9, 300, 90, TimerState::running),
        entry("u-due", 3, 300, 0, TimerState::fired),
        entry("", 4, 300, 0, TimerState::fired),
        entry("timer-5", 5, 0, 0, TimerState::fired),
    };
    EXPECT_EQ(*entries, expected);
}

TEST_F(ClockTimerStore, DropsRowsWithoutAUsableFireTimeWithTheirMessages) {
    TimerStoreFixture::write({
        {.primaryKey = 1, .state = 3},
        {.primaryKey = 2, .state = 3, .fireTime = left(30)},
        {.primaryKey = 3, .state = 2, .fireTime = firesIn(30)},
        {.primaryKey = 4, .state = 3, .fireTime = QByteArray("garbage")},
        {.primaryKey = 5, .state = 2, .fireTime = QByteArray()},
        {.primaryKey = 6, .state = 2, .fireTime = left(45), .url = "kept"},
    });
    QStringList errors;
    const std::optional<TimerEntries> entries = readStore(&errors);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, TimerEntries{entry("kept", 6, 300, 45, TimerState::paused)});
    EXPECT_EQ(errors, QStringList({
                          "TimerPoller error: Running timer 1 has no decodable ZFIRETIME",
                          "TimerPoller error: Running timer 2 has no decodable ZFIRETIME",
                          "TimerPoller error: Paused timer 3 has no decodable ZFIRETIME",
                          "ZFireTimeDecoder error: Failed to deserialize ZFIRETIME plist",
                          "TimerPoller error: Running timer 4 has no decodable ZFIRETIME",
                          "TimerPoller error: Paused timer 5 has no decodable ZFIRETIME",
                      }));
}

TEST_F(ClockTimerStore, AStoreThatCannotBeReadGivesNothing) {
    const struct {
        std::function<void()> prepare;
        QString error;
    } cases[] = {
        {[] {}, "TimerPoller error: Failed to open timer database: unable to open database file"},
        {[] { TimerStoreFixture::writeBytes(QByteArray(8192, '\x5A')); },
         "TimerPoller error: Failed to prepare timer query: file is not a database"},
        {[] { TimerStoreFixture::writeBytes({}); },
         "TimerPoller error: Failed to prepare timer query: no such table: ZMTCDTIMER"},
    };
    for (const auto& c : cases) {
        c.prepare();
        QStringList errors;
        EXPECT_FALSE(readStore(&errors).has_value()) << c.error.toStdString();
        EXPECT_EQ(errors, QStringList{c.error});
    }
}

TEST_F(ClockTimerStore, AReadErrorPartWayFailsTheWholePoll) {
    QList<TimerRow> rows;
    for (int key = 1; key <= 60; ++key)
        rows.append({.primaryKey = key, .state = 1, .fired = true, .title = QString(400, QChar('t'))});
    TimerStoreFixture::write(rows);
    ASSERT_EQ(readStore()->size(), 60);

    TimerStoreFixture::damageLastPage();
    QStringList errors;
    EXPECT_FALSE(readStore(&errors).has_value()) << "the rows before the damage are not the whole list";
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("TimerPoller error: Failed to read timer rows: "))
        << errors[0].toStdString();
}

TEST_F(ClockTimerStore, LeavesTheStoreUntouched) {
    TimerStoreFixture::write({{.primaryKey = 1, .state = 2, .fireTime = left(5)}});
    const auto digest = [] {
        QFile file(TimerStoreFixture::path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    ASSERT_TRUE(readStore().has_value());
    EXPECT_EQ(digest(), before);
    EXPECT_FALSE(QFile::exists(TimerStoreFixture::path() + "-wal"))
        << "the store must not be switched to WAL";
}

TEST_F(ClockTimerStore, EachPollReadsTheStoreThatIsAtThePathNow) {
    TimerStore store([] { return now; });
    const auto ids = [&store] {
        QStringList list;
        for (const TimerEntry& entry : store.readTimers().value_or(TimerEntries{}))
            list << entry.id;
        return list;
    };
    TimerStoreFixture::write({{.primaryKey = 1, .state = 2, .fireTime = left(5), .url = "old"}});
    EXPECT_EQ(ids(), QStringList{"old"});

    TimerStoreFixture::write({{.primaryKey = 1, .state = 2, .fireTime = left(5), .url = "new"}});
    EXPECT_EQ(ids(), QStringList{"new"}) << "a store written anew replaces the old one";

    const QString replacement = TimerStoreFixture::path() + ".next";
    ASSERT_TRUE(QFile::rename(TimerStoreFixture::path(), replacement));
    TimerStoreFixture::write({{.primaryKey = 1, .state = 2, .fireTime = left(5), .url = "renamed"}});
    ASSERT_TRUE(QFile::remove(replacement));
    EXPECT_EQ(ids(), QStringList{"renamed"});

    ASSERT_TRUE(QFile::remove(TimerStoreFixture::path()));
    QStringList lines;
    const QStringList log = capturedLog([&] { lines = ids(); });
    EXPECT_TRUE(lines.isEmpty()) << "a removed store shows no timers";
    EXPECT_EQ(
        log, QStringList({"TimerPoller info: Closed timer database",
                          "TimerPoller error: Failed to open timer database: unable to open database file"}));
}

TEST_F(ClockTimerStore, APersistingProblemIsReportedOnceUntilItChangesOrClears) {
    TimerStore store([] { return now; });
    const auto errorsOfPolls = [&store](int polls) {
        const QStringList lines = capturedLog([&] {
            for (int i = 0; i < polls; ++i)
                store.readTimers();
        });
        return lines.filter(QStringLiteral(" error: "));
    };
    const QString missing = "TimerPoller error: Failed to open timer database: unable to open database file";
    EXPECT_EQ(errorsOfPolls(3), QStringList{missing});

    TimerStoreFixture::writeBytes({});
    EXPECT_EQ(errorsOfPolls(3),
              QStringList{"TimerPoller error: Failed to prepare timer query: no such table: ZMTCDTIMER"})
        << "a different problem is reported";

    const TimerRow broken{.primaryKey = 4, .state = 3, .fireTime = QByteArray("garbage")};
    const TimerRow good{.primaryKey = 5, .state = 2, .fireTime = left(30)};
    const QStringList brokenLines{"ZFireTimeDecoder error: Failed to deserialize ZFIRETIME plist",
                                  "TimerPoller error: Running timer 4 has no decodable ZFIRETIME"};
    TimerStoreFixture::write({broken, good});
    EXPECT_EQ(errorsOfPolls(3), brokenLines);
    EXPECT_EQ(store.readTimers()->size(), 1) << "the row is still dropped";

    TimerRow changed = broken;
    changed.fireTime = QByteArray("other garbage");
    TimerStoreFixture::write({changed, good});
    EXPECT_EQ(errorsOfPolls(2), brokenLines) << "a row that changed is reported again";

    TimerStoreFixture::write({good});
    EXPECT_TRUE(errorsOfPolls(1).isEmpty());
    TimerStoreFixture::write({changed, good});
    EXPECT_EQ(errorsOfPolls(2), brokenLines) << "a problem that cleared and came back is reported again";

    ASSERT_TRUE(QFile::remove(TimerStoreFixture::path()));
    EXPECT_EQ(errorsOfPolls(2), QStringList{missing}) << "the store went after it had been read";
    store.closeTimerStore();
    EXPECT_TRUE(errorsOfPolls(2).isEmpty()) << "a new start says nothing of what persists";
    TimerStoreFixture::write({good});
    EXPECT_TRUE(errorsOfPolls(1).isEmpty());
    store.closeTimerStore();
    ASSERT_TRUE(QFile::remove(TimerStoreFixture::path()));
    EXPECT_EQ(errorsOfPolls(2), QStringList{missing}) << "there and gone again";
}

TEST_F(ClockTimerStore, LogsOpeningAndClosing) {
    TimerStoreFixture::write({});
    const QStringList lines = capturedLog([] {
        TimerStore store;
        EXPECT_EQ(store.readTimers(), TimerEntries{});
        EXPECT_EQ(store.readTimers(), TimerEntries{}) << "the connection stays open between polls";
        store.closeTimerStore();
        store.closeTimerStore();
    });
    EXPECT_EQ(lines, QStringList({"TimerPoller info: Opened timer database at " + TimerStoreFixture::path(),
                                  "TimerPoller info: Closed timer database"}));
}

} // namespace
