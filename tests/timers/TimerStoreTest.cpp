/*
 * Checks how TimerStore turns the rows of a timer database into TimerEntries, and what it logs on
 * the way. A test puts a store at TimerStoreFixture::path(), polls it with readTimers() and
 * compares the entries and the captured log lines with exact expectations. A poll has two outcomes
 * to tell apart: nullopt when the store could not be read, and a list, possibly empty, when it
 * could. The store object remembers its connection and the problem it last reported from poll to
 * poll, so tests of repetition keep one TimerStore, while the others go through readStore(), which
 * makes a new one.
 */
#include "timers/TimerStore.h"

#include "common/CapturedLog.h"
#include "common/FireTimeArchive.h"
#include "common/SpecialFile.h"
#include "common/TempEnv.h"
#include "common/TimerStoreFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Encoding = FireTimeArchive::Encoding;
// The clock is fixed so that remaining seconds can be compared exactly, with no time passing
// between writing a row and reading it.
constexpr double now = 1700000000;

// An archived date counts from FireTimeArchive::referenceDate, not from 1970, hence the
// subtraction. With the reference at 978307200, firesIn(90) stores 721692890, and the reader gets
// 90 back by adding the reference and taking off now.
QByteArray firesIn(double seconds) {
    return FireTimeArchive::date(now + seconds - FireTimeArchive::referenceDate, Encoding::binary);
}
// A paused timer stores the seconds themselves, so neither the clock nor the reference date enters
// here.
QByteArray left(double seconds) {
    return FireTimeArchive::interval(seconds, Encoding::binary);
}

// Each call polls with a new TimerStore, which has reported nothing yet, so an error shows up here
// even if an earlier call gave the same one. Only error lines reach log; the info lines on opening
// and closing are filtered out.
std::optional<TimerEntries> readStore(QStringList* log = nullptr) {
    TimerStore store([] { return now; });
    std::optional<TimerEntries> entries;
    const QStringList lines = capturedLog([&] { entries = store.readTimers(); });
    if (log) *log = lines.filter(QStringLiteral(" error: "));
    return entries;
}

// A title left out means the row has none, which is not the same as an empty one: the row titled
// "" must come back with "".
TimerEntry entry(QString id, std::int64_t key, double total, double remaining, TimerState state,
                 std::optional<QString> title = std::nullopt) {
    return {std::move(id), key, std::move(title), total, remaining, state, false};
}

// "Failed to open timer database: <path>: <reason>."
QString openFailure(const QString& reason) {
    return "TimerPoller error: Failed to open timer database: " + TimerStoreFixture::path() + ": " + reason +
           ".";
}

// Every name in the store's folder with its size and a digest of its bytes.
QStringList folderState() {
    QStringList state;
    const QDir folder = QFileInfo(TimerStoreFixture::path()).dir();
    // QDir::System makes the listing include FIFOs, and sorting by name makes two snapshots
    // comparable. A journal, log or index file made beside the store would appear as one more
    // name.
    for (const QFileInfo& info :
         folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        QFile file(info.filePath());
        // isFile() follows links and is false for a FIFO, so neither a FIFO nor a link to one is
        // opened here, which would block until a writer came. Such names get an empty digest.
        const QByteArray digest = info.isFile() && file.open(QIODevice::ReadOnly)
                                      ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                      : QByteArray();
        state << info.fileName() + " " + QString::number(info.size()) + " " + digest.toHex();
    }
    return state;
}

class ClockTimerStore : public testing::Test {
protected:
    // gtest builds a new fixture object for each test, so this environment lives exactly as long
    // as one test.
    TempEnv env;
};

// State 2 gives a paused entry and state 3 a running one, unless its fire time is now or past:
// firesIn(0) and firesIn(-5) both become fired with 0 left, never a negative number. State 1 is
// shown only when fired and not dismissed, so keys 6 and 7 are left out, as is key 8 with state 4.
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
    // This has to be an ASSERT, since the entries are dereferenced below.
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Timers still counting come first, 10 seconds before 90, and the two with 90 left keep key
    // order; the fired ones follow. A row without a url gets its id from its key, "timer-5", but
    // an empty url stays empty. A null duration becomes 0.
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

// Decoding is not enough: a running row needs a date and a paused row an interval, so keys 2 and 3
// are dropped like the garbage, the missing and the empty value. Five rows fail, so the line names
// the first, key 1, and counts 4 others.
TEST_F(ClockTimerStore, DropsRowsWithoutAUsableFireTimeWithOneLineForTheStore) {
    TimerStoreFixture::write({
        {.primaryKey = 1, .state = 3, .fireTime = QByteArray("garbage")},
        {.primaryKey = 2, .state = 3, .fireTime = left(30)},
        {.primaryKey = 3, .state = 2, .fireTime = firesIn(30)},
        {.primaryKey = 4, .state = 3},
        {.primaryKey = 5, .state = 2, .fireTime = QByteArray()},
        {.primaryKey = 6, .state = 2, .fireTime = left(45), .url = "kept"},
    });
    QStringList errors;
    const std::optional<TimerEntries> entries = readStore(&errors);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, TimerEntries{entry("kept", 6, 300, 45, TimerState::paused)});
    EXPECT_EQ(errors, QStringList{"TimerPoller error: Running timer 1 has no decodable ZFIRETIME (Failed to "
                                  "deserialize ZFIRETIME plist) in " +
                                  TimerStoreFixture::path() +
                                  ", and 4 other timers have none either; they are not shown."})
        << errors.join('\n').toStdString();

    // A date in a paused row decodes well but is of the wrong kind, so the line has no decoder
    // reason in brackets, and with one bad row no count either. The result is an empty list, not
    // nullopt, because the poll itself succeeded.
    TimerStoreFixture::write({{.primaryKey = 3, .state = 2, .fireTime = firesIn(30)}});
    EXPECT_EQ(readStore(&errors), TimerEntries{});
    EXPECT_EQ(errors, QStringList{"TimerPoller error: Paused timer 3 has no decodable ZFIRETIME in " +
                                  TimerStoreFixture::path() + "; it is not shown."});
}

// However many rows cannot be read, and however often they change, a store gets one line; a poll that
// is cancelled ends without a word.
TEST_F(ClockTimerStore, ALargeBrokenStoreIsOneLineAndACancelledPollEndsIt) {
    TimerStoreFixture::write({});
    // One recursive statement makes all 100000 rows inside SQLite. The INSERT names no columns, so
    // the SELECT must give one value for each column in the table's order; the fourth, X'00', is
    // the fire time that cannot be decoded.
    TimerStoreFixture::execute(
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100000) "
        "INSERT INTO ZMTCDTIMER SELECT k, 3, 600, X'00', NULL, NULL, 't', NULL FROM n");
    TimerStore store([] { return now; });
    QStringList lines = capturedLog([&] {
        // Two polls of 100000 bad rows give one line: key 1 by name and 99999 others. Dropped rows
        // do not count towards the limit of 1000 shown timers, or a second line would appear.
        EXPECT_EQ(store.readTimers(), TimerEntries{});
        EXPECT_EQ(store.readTimers(), TimerEntries{});
    });
    EXPECT_EQ(
        lines.filter(" error: "),
        QStringList{"TimerPoller error: Running timer 1 has no decodable ZFIRETIME (Failed to deserialize "
                    "ZFIRETIME plist) in " +
                    TimerStoreFixture::path() +
                    ", and 99999 other timers have none either; they are not shown."});

    TimerStoreFixture::execute("UPDATE ZMTCDTIMER SET ZFIRETIME = X'01'");
    lines = capturedLog([&] { EXPECT_EQ(store.readTimers(), TimerEntries{}); });
    EXPECT_TRUE(lines.filter(" error: ").isEmpty())
        << "rows that changed in the same store are not said again";

    // The clock is called during a poll, which makes it the way to cancel one under way. It needs
    // the store it is handed to, so it captures a pointer that is filled in after construction and
    // must be set before the first readTimers().
    TimerStore* self = nullptr;
    TimerStore cancelled([&self] {
        self->cancel();
        return now;
    });
    self = &cancelled;
    lines = capturedLog([&] { EXPECT_EQ(cancelled.readTimers(), std::nullopt); });
    EXPECT_TRUE(lines.filter(" error: ").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(cancelled.readTimers(), std::nullopt) << "a cancelled store reads no more";
}

// What is read and handed on stays bounded however many timers the store holds.
TEST_F(ClockTimerStore, AStoreOfMoreTimersThanAnyoneKeepsShowsTheFirstThousandAndSaysSoOnce) {
    TimerStoreFixture::write({});
    // State 1 with a fired date in the fifth column makes each row a fired timer that would be
    // shown. With no url the ids come from the keys, so the ids at both ends of the list tell
    // which thousand was kept.
    TimerStoreFixture::execute(
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100000) "
        "INSERT INTO ZMTCDTIMER SELECT k, 1, 600, NULL, 700000000, NULL, NULL, NULL FROM n");
    TimerStore store([] { return now; });
    std::optional<TimerEntries> first;
    const QStringList lines = capturedLog([&] {
        first = store.readTimers();
        store.readTimers();
    });
    ASSERT_TRUE(first.has_value());
    // The size is asserted first because front() and back() need a list that is not empty.
    ASSERT_EQ(first->size(), 1000);
    EXPECT_EQ(first->front().id, "timer-1");
    EXPECT_EQ(first->back().id, "timer-1000");
    EXPECT_EQ(lines.filter(" error: "),
              QStringList{"TimerPoller error: Timer database " + TimerStoreFixture::path() +
                          " holds more than 1000 timers; only the first 1000 are shown."});
}

TEST_F(ClockTimerStore, AStoreThatCannotBeReadGivesNothing) {
    // SQLite reads a file's header late, so 8192 bytes of junk fail when the query is prepared,
    // not on opening. An empty file counts as a valid database without tables, so there the
    // missing table is the error. prepare returns void because gtest's ASSERT macros need that of
    // the function they stand in.
    const struct {
        std::function<void()> prepare;
        QString error;
    } cases[] = {
        {[] {}, openFailure("No such file or directory")},
        {[] { TimerStoreFixture::writeBytes(QByteArray(8192, '\x5A')); },
         "TimerPoller error: Failed to prepare timer query: " + TimerStoreFixture::path() +
             ": file is not a database."},
        {[] { TimerStoreFixture::writeBytes({}); },
         "TimerPoller error: Failed to prepare timer query: " + TimerStoreFixture::path() +
             ": no such table: ZMTCDTIMER."},
        // What is not a regular file is never opened: a FIFO would hold the reader until a writer came.
        {[] { ASSERT_FALSE(SpecialFile::make(TimerStoreFixture::path(), SpecialFile::Kind::fifo)); },
         openFailure("it is a FIFO, not a regular file")},
        {[] { ASSERT_TRUE(QDir().mkpath(TimerStoreFixture::path())); },
         openFailure("it is a folder, not a regular file")},
        {[] {
             ASSERT_FALSE(SpecialFile::make(TimerStoreFixture::path() + ".fifo", SpecialFile::Kind::fifo));
             ASSERT_TRUE(QFile::link(TimerStoreFixture::path() + ".fifo", TimerStoreFixture::path()));
         },
         openFailure("it is a link to a FIFO, not to a regular file")},
    };
    for (const auto& c : cases) {
        // The case before may have left a file, a folder, a FIFO or a link at the path. A removal
        // that does not fit what is there does nothing, and removing a link leaves its target, so
        // the FIFO it points to goes separately.
        QDir(TimerStoreFixture::path()).removeRecursively();
        QFile::remove(TimerStoreFixture::path());
        QFile::remove(TimerStoreFixture::path() + ".fifo");
        c.prepare();
        // Taken after prepare(), so what the case itself made belongs to the expected state, and
        // only what the failed read adds or changes would differ.
        const QStringList before = folderState();
        QStringList errors;
        EXPECT_FALSE(readStore(&errors).has_value()) << c.error.toStdString();
        EXPECT_EQ(errors, QStringList{c.error}) << errors.join('\n').toStdString();
        EXPECT_EQ(folderState(), before) << c.error.toStdString();
    }
}

TEST_F(ClockTimerStore, AReadErrorPartWayFailsTheWholePoll) {
    QList<TimerRow> rows;
    // Sixty titles of 400 characters take at least 24000 bytes, about six of SQLite's usual
    // 4096-byte pages, so good rows are read before the damaged last page is reached.
    for (int key = 1; key <= 60; ++key)
        rows.append({.primaryKey = key, .state = 1, .fired = true, .title = QString(400, QChar('t'))});
    TimerStoreFixture::write(rows);
    // Reading all 60 first shows that the failure below comes from the damage alone.
    ASSERT_EQ(readStore()->size(), 60);

    TimerStoreFixture::damageLastPage();
    QStringList errors;
    EXPECT_FALSE(readStore(&errors).has_value()) << "the rows before the damage are not the whole list";
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("TimerPoller error: Failed to read timer rows: "))
        << errors[0].toStdString();
}

// Nothing is written or made beside the store, whatever its journal: a WAL store's log and index stay as
// the other program left them, and what it committed to its log is read.
TEST_F(ClockTimerStore, LeavesTheStoreUntouchedAndReadsWhatItsLogHolds) {
    for (const bool liveLog : {false, true}) {
        const std::string shown = liveLog ? "a WAL store held open" : "a WAL store closed";
        TimerStoreFixture::write({{.primaryKey = 1, .state = 2, .fireTime = left(5), .url = "main"}});
        // While the log is live, writer has to outlive the reads: when the last connection to a
        // WAL database closes, SQLite copies the log into the main file and deletes it.
        const std::shared_ptr<sqlite3> writer = TimerStoreFixture::switchToWal(
            liveLog ? std::optional<TimerRow>({.primaryKey = 2, .state = 1, .fired = true, .url = "log"})
                    : std::nullopt);
        // Guards the premise: the second row must still sit in the log, or finding it would say
        // nothing about reading logs.
        if (liveLog) ASSERT_GT(QFileInfo(TimerStoreFixture::path() + "-wal").size(), 0) << shown;
        const QStringList before = folderState();

        TimerStore store([] { return now; });
        const std::optional<TimerEntries> entries = store.readTimers();
        ASSERT_TRUE(entries.has_value()) << shown;
        QStringList ids;
        for (const TimerEntry& entry : *entries)
            ids << entry.id;
        EXPECT_EQ(ids, liveLog ? QStringList({"main", "log"}) : QStringList{"main"}) << shown;
        EXPECT_EQ(folderState(), before) << shown << ": while it is read";
        store.closeTimerStore();
        // Compared again after closing, since that is when SQLite would normally fold in and
        // remove a log.
        EXPECT_EQ(folderState(), before) << shown << ": once it is closed";
    }
}

TEST_F(ClockTimerStore, EachPollReadsTheStoreThatIsAtThePathNow) {
    TimerStore store([] { return now; });
    // A failed poll and an empty store both give an empty list here, so the removed store at the
    // end is told by its log lines as well.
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
    // The old file is moved aside and deleted only after the new one is written. While both exist
    // they cannot share an inode, so the new store is a different file and not one that took over
    // the old one's number.
    ASSERT_TRUE(QFile::rename(TimerStoreFixture::path(), replacement));
    TimerStoreFixture::write({{.primaryKey = 1, .state = 2, .fireTime = left(5), .url = "renamed"}});
    ASSERT_TRUE(QFile::remove(replacement));
    EXPECT_EQ(ids(), QStringList{"renamed"});

    ASSERT_TRUE(QFile::remove(TimerStoreFixture::path()));
    QStringList lines;
    // The log is not filtered here: the old connection must be closed before the path is tried
    // again, in that order.
    const QStringList log = capturedLog([&] { lines = ids(); });
    EXPECT_TRUE(lines.isEmpty()) << "a removed store shows no timers";
    EXPECT_EQ(log, QStringList({"TimerPoller info: Closed timer database",
                                openFailure("No such file or directory")}));
}

TEST_F(ClockTimerStore, APersistingProblemIsReportedOnceUntilItChangesOrClears) {
    TimerStore store([] { return now; });
    // All polls of one call share one capture, so a line said again on a later poll would show up
    // as a second element.
    const auto errorsOfPolls = [&store](int polls) {
        const QStringList lines = capturedLog([&] {
            for (int i = 0; i < polls; ++i)
                store.readTimers();
        });
        return lines.filter(QStringLiteral(" error: "));
    };
    const QString missing = openFailure("No such file or directory");
    EXPECT_EQ(errorsOfPolls(3), QStringList{missing});

    TimerStoreFixture::writeBytes({});
    EXPECT_EQ(errorsOfPolls(3), QStringList{"TimerPoller error: Failed to prepare timer query: " +
                                            TimerStoreFixture::path() + ": no such table: ZMTCDTIMER."})
        << "a different problem is reported";

    const TimerRow broken{.primaryKey = 4, .state = 3, .fireTime = QByteArray("garbage")};
    const TimerRow good{.primaryKey = 5, .state = 2, .fireTime = left(30)};
    const QStringList brokenLines{"TimerPoller error: Running timer 4 has no decodable ZFIRETIME (Failed to "
                                  "deserialize ZFIRETIME plist) in " +
                                  TimerStoreFixture::path() + "; it is not shown."};
    TimerStoreFixture::write({broken, good});
    EXPECT_EQ(errorsOfPolls(3), brokenLines);
    // Silence is not acceptance: of the two rows only the good one is returned.
    EXPECT_EQ(store.readTimers()->size(), 1) << "the row is still dropped";

    ASSERT_TRUE(QFile::remove(TimerStoreFixture::path()));
    EXPECT_EQ(errorsOfPolls(2), QStringList{missing}) << "the store went after it had been read";
    store.closeTimerStore();
    // closeTimerStore() does not forget that the store was missing, so polling on without it stays
    // silent. Bad rows differ: after a close and a reopening, below, they are reported again.
    EXPECT_TRUE(errorsOfPolls(2).isEmpty()) << "a new start says nothing of what persists";
    TimerStoreFixture::write({broken, good});
    EXPECT_EQ(errorsOfPolls(2), brokenLines) << "a store that came back is another store";
    store.closeTimerStore();
    EXPECT_EQ(errorsOfPolls(2), brokenLines) << "a new start says it again";
    TimerStoreFixture::write({good});
    // A poll without problems comes between the broken row and the missing file, so the line that
    // follows is a new report.
    EXPECT_TRUE(errorsOfPolls(1).isEmpty());
    store.closeTimerStore();
    ASSERT_TRUE(QFile::remove(TimerStoreFixture::path()));
    EXPECT_EQ(errorsOfPolls(2), QStringList{missing}) << "there and gone again";
}

TEST_F(ClockTimerStore, LogsOpeningAndClosing) {
    TimerStoreFixture::write({});
    const QStringList lines = capturedLog([] {
        // The default clock will do, as there are no rows whose time could matter. The store is
        // also destroyed inside the capture, so the log shows that neither the second close nor
        // the destructor adds another closing line.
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
