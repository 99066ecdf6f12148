#pragma once

#include "platform/common/Log.h"
#include "timers/StoreCopy.h"
#include "timers/TimerEntry.h"
#include "timers/ZFireTimeResult.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The Clock application's timer store, read through a private copy (see StoreCopy) so that nothing is
// written or made beside it. Not thread-safe: one thread at a time, which for the poller is its poll
// queue; cancel() alone may be called from any thread.
class TimerStore {
public:
    // The current time in seconds since 1970-01-01 00:00:00 UTC.
    using Clock = std::function<double()>;

    explicit TimerStore(Clock clock = systemClock, StoreCopy::SteadyClock copyClock = StoreCopy::steadyNow);
    ~TimerStore();
    TimerStore(const TimerStore&) = delete;
    TimerStore& operator=(const TimerStore&) = delete;

    static double systemClock();
    // Below the home directory as it is at the time of the call, by its bytes as HOME gives them.
    static QString storePath();

    // True when the connection is open afterwards.
    bool openTimerStore();
    // A problem reported before stays reported: a store that is missing is said once while it stays so.
    void closeTimerStore();
    // One poll: copies the store afresh when it changed (a store that keeps changing only after a pause, its
    // last copy read meanwhile), reads its timers (the first thousand) and brings
    // them to a single current time, ordered. Nothing when the store cannot be opened or read to its end.
    // A store that is unchanged since the last poll is not read again.
    std::optional<TimerEntries> readTimers();
    // Ends a copy or query under way as soon as it can and lets no other begin: for a program that ends.
    void cancel() { cancelled = true; }

private:
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        bool operator==(const FileIdentity&) const = default;
    };
    static std::optional<FileIdentity> identityOf(const std::optional<StoreCopy::FileVersion>& version);
    bool openCopy(const QString& path);
    void closeConnection();
    void forgetStore();
    void reportUndecodableRows(const QString& path);

    // A problem that persists over polls is reported once, and again only after it changed or cleared.
    void reportProblem(const QString& message);

    // A usable row as stored: its fire time is none for a timer that fired.
    struct StoredRow {
        TimerEntry entry;
        std::optional<ZFireTimeResult> fire;
    };
    bool readRows();
    std::optional<QList<StoredRow>> readRows(sqlite3_stmt* statement);
    std::optional<StoredRow> decodeTimerRow(sqlite3_stmt* statement);
    std::optional<StoredRow> rowWithFireTime(TimerEntry entry, int state, std::optional<QByteArrayView> blob);
    static TimerEntry entryAt(const StoredRow& row, double now);
    void noteUndecodable(int state, std::int64_t key, const QString& problem);
    void reportTooMany();
    static TimerEntries ordered(const TimerEntries& entries);

    Clock clock;
    std::atomic<bool> cancelled = false;
    StoreCopy copy;
    sqlite3* db = nullptr;
    // The store whose copy the connection reads: "Opened" is logged when it is another.
    std::optional<FileIdentity> openedFile;
    std::optional<QString> reportedProblem;
    // The usable rows of the last full read, and whether the copy has not been renewed since.
    QList<StoredRow> rows;
    bool rowsCurrent = false;
    // Rows dropped for their fire time, by primary key, with a fingerprint of what they held: one that
    // is unchanged at the next poll is dropped again without decoding it.
    QHash<std::int64_t, size_t> undecodableRows;
    QHash<std::int64_t, size_t> undecodableThisPoll;
    // This poll's rows without a usable fire time: how many, and the first one's message.
    qsizetype undecodableCount = 0;
    QString firstUndecodable;
    // Rows that cannot be read are said once for each store, however many there are.
    std::optional<FileIdentity> undecodableReportedFor;
    std::optional<FileIdentity> tooManyReportedFor;
    Log log;
};
