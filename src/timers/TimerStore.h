#pragma once

#include "platform/Log.h"
#include "timers/TimerEntry.h"
#include "timers/ZFireTimeResult.h"

#include <QString>
#include <functional>
#include <optional>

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
    void closeTimerStore();
    // One poll: opens the store when needed, reads every timer against a single current time and orders
    // them. Nothing when the store cannot be opened or read to its end.
    std::optional<TimerEntries> readTimers();

private:
    std::optional<TimerEntries> readRows(sqlite3_stmt* statement);
    std::optional<TimerEntry> decodeTimerRow(sqlite3_stmt* statement, double now) const;
    std::optional<TimerEntry> runningEntry(TimerEntry entry, std::optional<ZFireTimeResult> fire,
                                           double now) const;
    std::optional<TimerEntry> pausedEntry(TimerEntry entry, std::optional<ZFireTimeResult> fire) const;
    static TimerEntries ordered(const TimerEntries& entries);

    Clock clock;
    sqlite3* db = nullptr;
    Log log;
};
