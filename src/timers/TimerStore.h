#pragma once

#include "platform/common/Log.h"
#include "timers/TimerEntry.h"
#include "timers/ZFireTimeResult.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

// The Clock application's timer store, opened strictly read-only. Not thread-safe: one thread at a time,
// which for the poller is its poll queue.
class TimerStore {
public:
    // The current time in seconds since 1970-01-01 00:00:00 UTC.
    using Clock = std::function<double()>;

    explicit TimerStore(Clock clock = systemClock);
    ~TimerStore();
    TimerStore(const TimerStore&) = delete;
    TimerStore& operator=(const TimerStore&) = delete;

    static double systemClock();
    // Below the home directory as it is at the time of the call.
    static QString storePath();

    // True when the connection is open afterwards.
    bool openTimerStore();
    // A problem reported before stays reported: a store that is missing is said once while it stays so.
    void closeTimerStore();
    // One poll: opens the store when needed, reads every timer against a single current time and orders
    // them. Nothing when the store cannot be opened or read to its end. A store that was replaced or
    // removed since the last poll is opened again first.
    std::optional<TimerEntries> readTimers();

private:
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        bool operator==(const FileIdentity&) const = default;
    };
    static std::optional<FileIdentity> identityAt(const QString& path);
    bool stillAtPath() const;
    void closeConnection();

    // A problem that persists over polls is reported once, and again only after it changed or cleared.
    void reportProblem(const QString& message);

    std::optional<TimerEntries> readRows(sqlite3_stmt* statement);
    std::optional<TimerEntry> decodeTimerRow(sqlite3_stmt* statement, double now);
    std::optional<TimerEntry> entryWithFireTime(TimerEntry entry, int state,
                                                std::optional<QByteArrayView> blob, double now);
    std::optional<TimerEntry> runningEntry(TimerEntry entry, std::optional<ZFireTimeResult> fire,
                                           double now) const;
    std::optional<TimerEntry> pausedEntry(TimerEntry entry, std::optional<ZFireTimeResult> fire) const;
    static TimerEntries ordered(const TimerEntries& entries);

    Clock clock;
    sqlite3* db = nullptr;
    // The file the connection reads, as it was found at the path just before it was opened.
    std::optional<FileIdentity> openedFile;
    std::optional<QString> reportedProblem;
    // Rows dropped for their fire time, by primary key, with a fingerprint of what they held: one that
    // is unchanged at the next poll is dropped again without a word.
    QHash<std::int64_t, size_t> undecodableRows;
    QHash<std::int64_t, size_t> undecodableThisPoll;
    Log log;
};
