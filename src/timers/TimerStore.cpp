#include "timers/TimerStore.h"

#include "platform/common/EnvironmentPath.h"
#include "timers/ZFireTimeDecoder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr const char* timerQuery =
    "SELECT Z_PK, ZSTATE, ZDURATION, ZFIRETIME, ZFIREDDATE, ZDISMISSEDDATE, ZTITLE, "
    "ZTIMERURL\n"
    "FROM ZMTCDTIMER\n"
    "WHERE ZSTATE IN (1, 2, 3)\n"
    "ORDER BY Z_PK";

enum Column {
    keyColumn,
    stateColumn,
    durationColumn,
    fireTimeColumn,
    firedDateColumn,
    dismissedDateColumn,
    titleColumn,
    urlColumn
};
enum StoreState { notCounting = 1, paused = 2, running = 3 };

// Virtual machine steps between two looks at cancel(): a fraction of a millisecond.
constexpr int progressSteps = 1000;
// Far more timers than anyone keeps: what is read, ordered and handed on at each change of the store
// stays bounded however large the store is.
constexpr qsizetype maxTimers = 1000;

struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

bool isNull(sqlite3_stmt* statement, int column) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

std::optional<QString> text(sqlite3_stmt* statement, int column) {
    if (isNull(statement, column)) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

// The fire-time blob, or nothing when SQLite has no bytes for it. Valid until the next step.
std::optional<QByteArrayView> blob(sqlite3_stmt* statement, int column) {
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (!bytes || size <= 0) return std::nullopt;
    return QByteArrayView(static_cast<const char*>(bytes), size);
}

std::optional<ZFireTimeResult> decoded(std::optional<QByteArrayView> bytes, QString& problem) {
    return bytes ? ZFireTimeDecoder::decodeFireTime(*bytes, problem) : std::nullopt;
}

int cancelledProgress(void* cancelled) {
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

QString connectionMessage(sqlite3* connection) {
    return QString::fromUtf8(sqlite3_errmsg(connection));
}

} // namespace

TimerStore::TimerStore(Clock clock, StoreCopy::SteadyClock copyClock)
    : clock(std::move(clock))
    , copy(std::move(copyClock))
    , log(QStringLiteral("com.orvalstead.quillmere"), QStringLiteral("TimerPoller")) {}

TimerStore::~TimerStore() {
    closeTimerStore();
}

double TimerStore::systemClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A HOME that is not UTF-8 is reached as it is, as the settings are; without one, Qt's home (the root).
QString TimerStore::storePath() {
    const QString home = EnvironmentPath::folder("HOME");
    return (home.isEmpty() ? QDir::homePath() : home) +
           QStringLiteral("/Library/Group Containers/group.com.apple.mobiletimerd/local.sqlite");
}

// Only the private copy is opened: it is made again whenever a file of the store changed, and opening it
// brings in what the other program committed to its log.
bool TimerStore::openTimerStore() {
    if (cancelled) return false;
    const QString path = storePath();
    QString problem;
    StoreCopy::Status status = copy.check(path, problem);
    if (status == StoreCopy::Status::current && db) return true;
    if (status == StoreCopy::Status::stale && !copy.due()) return db != nullptr;
    closeConnection();
    if (status != StoreCopy::Status::failed) status = copy.renew(path, cancelled, problem);
    if (status == StoreCopy::Status::renewed) return openCopy(path);
    if (status == StoreCopy::Status::failed) {
        forgetStore();
        reportProblem(QStringLiteral("Failed to open timer database: %1: %2.").arg(path, problem));
    }
    return false;
}

bool TimerStore::openCopy(const QString& path) {
    sqlite3* connection = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(copy.databasePath()).constData(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const QString message = connection ? connectionMessage(connection) : QStringLiteral("unknown");
        reportProblem(QStringLiteral("Failed to open timer database: %1: %2.").arg(path, message));
        sqlite3_close(connection);
        return false;
    }
    db = connection;
    rowsCurrent = false;
    sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, progressSteps, &cancelledProgress, &cancelled);
    const std::optional<FileIdentity> identity = identityOf(copy.copiedFile());
    if (identity != openedFile) log.info(QStringLiteral("Opened timer database at %1").arg(path));
    if (identity != undecodableReportedFor) undecodableReportedFor.reset();
    openedFile = identity;
    return true;
}

void TimerStore::closeTimerStore() {
    forgetStore();
    undecodableRows.clear();
}

// A store that went and came back is another store: its unreadable rows are said again.
void TimerStore::forgetStore() {
    closeConnection();
    rowsCurrent = false;
    rows.clear();
    copy.discard();
    undecodableReportedFor.reset();
    tooManyReportedFor.reset();
    if (openedFile) log.info(QStringLiteral("Closed timer database"));
    openedFile.reset();
}

void TimerStore::closeConnection() {
    if (!db) return;
    sqlite3_close(db);
    db = nullptr;
}

std::optional<TimerStore::FileIdentity>
TimerStore::identityOf(const std::optional<StoreCopy::FileVersion>& version) {
    if (!version) return std::nullopt;
    return FileIdentity{version->device, version->inode};
}

void TimerStore::reportProblem(const QString& message) {
    if (reportedProblem == message) return;
    reportedProblem = message;
    log.error(message);
}

// A store unchanged since its last full read is not queried again: its rows are brought to the current
// time, so that a large store costs its reading once, not at every poll.
std::optional<TimerEntries> TimerStore::readTimers() {
    if (!openTimerStore()) return std::nullopt;
    const double now = clock();
    if (!rowsCurrent && !readRows()) return std::nullopt;
    reportedProblem.reset();
    reportUndecodableRows(storePath());
    TimerEntries entries;
    entries.reserve(rows.size());
    for (const StoredRow& row : rows)
        entries.append(entryAt(row, now));
    return ordered(entries);
}

bool TimerStore::readRows() {
    const QString path = storePath();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, timerQuery, -1, &prepared, nullptr) != SQLITE_OK) {
        if (!cancelled)
            reportProblem(
                QStringLiteral("Failed to prepare timer query: %1: %2.").arg(path, connectionMessage(db)));
        return false;
    }
    const Statement statement(prepared);
    std::optional<QList<StoredRow>> read = readRows(statement.get());
    if (!read) return false;
    rows = std::move(*read);
    rowsCurrent = true;
    return true;
}

// A read error part-way leaves the rows not yet read unknown: publishing the rest as the whole list would
// make timers vanish and lose their states, so the poll fails instead.
std::optional<QList<TimerStore::StoredRow>> TimerStore::readRows(sqlite3_stmt* statement) {
    QList<StoredRow> read;
    undecodableThisPoll.clear();
    undecodableCount = 0;
    int result = SQLITE_ROW;
    while (!cancelled && read.size() < maxTimers && (result = sqlite3_step(statement)) == SQLITE_ROW) {
        if (std::optional<StoredRow> row = decodeTimerRow(statement)) read.append(std::move(*row));
    }
    if (cancelled) return std::nullopt;
    if (read.size() == maxTimers && (result = sqlite3_step(statement)) == SQLITE_ROW) {
        reportTooMany();
        result = SQLITE_DONE;
    }
    if (result != SQLITE_DONE) {
        undecodableRows.insert(undecodableThisPoll);
        reportProblem(
            QStringLiteral("Failed to read timer rows: %1: %2.").arg(storePath(), connectionMessage(db)));
        return std::nullopt;
    }
    // Rows gone or mended are forgotten, so that they are reported again should they break again.
    undecodableRows.swap(undecodableThisPoll);
    return read;
}

std::optional<TimerStore::StoredRow> TimerStore::decodeTimerRow(sqlite3_stmt* statement) {
    const std::int64_t key = sqlite3_column_int64(statement, keyColumn);
    const std::optional<QString> url = text(statement, urlColumn);
    TimerEntry entry{.id = url.value_or(QStringLiteral("timer-%1").arg(key)),
                     .primaryKey = key,
                     .title = text(statement, titleColumn),
                     .totalDuration = sqlite3_column_double(statement, durationColumn),
                     .remainingSeconds = 0,
                     .state = TimerState::fired};
    switch (const int state = sqlite3_column_int(statement, stateColumn)) {
    case running:
    case paused:
        return rowWithFireTime(std::move(entry), state, blob(statement, fireTimeColumn));
    case notCounting:
        if (isNull(statement, firedDateColumn) || !isNull(statement, dismissedDateColumn))
            return std::nullopt;
        return StoredRow{std::move(entry), std::nullopt};
    default:
        return std::nullopt;
    }
}

// A row that could not be used is remembered with what it held; the same row unchanged at the next read
// is dropped without decoding it again, so a broken store costs no decoding at every change of the store.
std::optional<TimerStore::StoredRow> TimerStore::rowWithFireTime(TimerEntry entry, int state,
                                                                 std::optional<QByteArrayView> bytes) {
    const std::int64_t key = entry.primaryKey;
    const size_t fingerprint = qHashMulti(0, state, bytes.value_or(QByteArrayView()));
    const auto known = undecodableRows.constFind(key);
    if (known != undecodableRows.cend() && *known == fingerprint) {
        undecodableThisPoll.insert(key, fingerprint);
        noteUndecodable(state, key, {});
        return std::nullopt;
    }
    QString problem;
    const std::optional<ZFireTimeResult> fire = decoded(bytes, problem);
    const ZFireTimeResult::Kind wanted =
        state == running ? ZFireTimeResult::Kind::absoluteFireDate : ZFireTimeResult::Kind::remainingInterval;
    if (fire && fire->kind == wanted) return StoredRow{std::move(entry), fire};
    undecodableThisPoll.insert(key, fingerprint);
    noteUndecodable(state, key, problem);
    return std::nullopt;
}

// Only the first row's message is made: the others are counted.
void TimerStore::noteUndecodable(int state, std::int64_t key, const QString& problem) {
    if (undecodableCount++ > 0) return;
    firstUndecodable = QString::asprintf("%s timer %lld has no decodable ZFIRETIME",
                                         state == running ? "Running" : "Paused", (long long)key);
    if (!problem.isEmpty()) firstUndecodable += QStringLiteral(" (%1)").arg(problem);
}

void TimerStore::reportTooMany() {
    if (tooManyReportedFor == openedFile) return;
    tooManyReportedFor = openedFile;
    log.error(QStringLiteral("Timer database %1 holds more than %2 timers; only the first %2 are shown.")
                  .arg(storePath())
                  .arg(maxTimers));
}

// One line for the store, however many of its rows cannot be read: a store of a million broken rows
// would otherwise write a million lines, and at every change of a row.
void TimerStore::reportUndecodableRows(const QString& path) {
    if (undecodableCount == 0 || undecodableReportedFor == openedFile) return;
    undecodableReportedFor = openedFile;
    if (undecodableCount == 1) {
        log.error(QStringLiteral("%1 in %2; it is not shown.").arg(firstUndecodable, path));
        return;
    }
    log.error(QStringLiteral("%1 in %2, and %3 other timers have none either; they are not shown.")
                  .arg(firstUndecodable, path)
                  .arg(undecodableCount - 1));
}

// A running timer whose time has come is shown as fired.
TimerEntry TimerStore::entryAt(const StoredRow& row, double now) {
    TimerEntry entry = row.entry;
    if (!row.fire) return entry;
    if (row.fire->kind == ZFireTimeResult::Kind::remainingInterval) {
        entry.state = TimerState::paused;
        entry.remainingSeconds = row.fire->seconds;
        return entry;
    }
    const double left = row.fire->seconds - now;
    if (left > 0) {
        entry.state = TimerState::running;
        entry.remainingSeconds = left;
    }
    return entry;
}

// Timers still counting come first, soonest first; fired ones last, in the order the store gave them.
// Sorting pointers keeps the entries themselves out of the sort's swaps.
TimerEntries TimerStore::ordered(const TimerEntries& entries) {
    std::vector<const TimerEntry*> order;
    order.reserve(entries.size());
    for (const TimerEntry& entry : entries)
        order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [](const TimerEntry* a, const TimerEntry* b) {
        const bool aFired = a->state == TimerState::fired;
        const bool bFired = b->state == TimerState::fired;
        if (aFired != bFired) return bFired;
        return a->remainingSeconds < b->remainingSeconds;
    });
    TimerEntries sorted;
    sorted.reserve(entries.size());
    for (const TimerEntry* entry : order)
        sorted.append(*entry);
    return sorted;
}
