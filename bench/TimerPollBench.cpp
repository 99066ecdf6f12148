// Cost of one poll of the Clock application's timer store as the poll queue runs it every 1.5 seconds, for
// a store of fifty timers: unchanged since the last poll (its rows brought to the current time and
// ordered), and changed (copied afresh, queried, a fire-time archive decoded for every counting timer).
// Then a large store that its program writes ten times a second, polled every 1.5 seconds: the poll
// thread's processor time and the bytes it writes (its copies), per poll; and a store with ten rows of the
// longest archive that cannot be read, polled after a change.
#include "timers/TimerStore.h"
#include "timers/ZFireTimeDecoder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <plist/plist.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr double referenceDate = 978307200;

// The binary form of a list, which is freed.
QByteArray binaryOf(plist_t root) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    QByteArray result(bytes, qsizetype(length));
    free(bytes);
    return result;
}

// A binary keyed archive like the Clock application's: one valued object and its class description.
QByteArray archive(const char* key, double value, const char* className) {
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, key, plist_new_real(value));
    plist_dict_set_item(object, "$class", plist_new_uid(2));
    plist_array_append_item(objects, object);
    plist_t description = plist_new_dict();
    plist_dict_set_item(description, "$classname", plist_new_string(className));
    plist_array_append_item(objects, description);
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$objects", objects);
    return binaryOf(root);
}

void insertTimer(sqlite3* db, int key) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ZMTCDTIMER VALUES (?, ?, ?, ?, NULL, NULL, ?, ?)", -1, &statement,
                       nullptr);
    const int state = key % 5 == 0 ? 2 : 3;
    const QByteArray fireTime =
        state == 3 ? archive("NS.time", TimerStore::systemClock() + 60 * key - referenceDate, "MTTimerDate")
                   : archive("MTTimerTimeInterval", 30.0 * key, "MTTimerTimeInterval");
    const QByteArray title = "Timer " + QByteArray::number(key);
    const QByteArray url = "x-apple-clock://timer/" + QByteArray::number(key);
    sqlite3_bind_int64(statement, 1, key);
    sqlite3_bind_int(statement, 2, state);
    sqlite3_bind_double(statement, 3, 3600);
    sqlite3_bind_blob(statement, 4, fireTime.constData(), int(fireTime.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 5, title.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 6, url.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

// A store of fifty timers under a temporary home: forty running, ten paused; padded to the size given.
struct Store {
    explicit Store(qsizetype padding = 0) {
        qputenv("HOME", home.path().toUtf8());
        QDir().mkpath(QFileInfo(TimerStore::storePath()).path());
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(TimerStore::storePath()).constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE ZMTCDTIMER (Z_PK INTEGER PRIMARY KEY, ZSTATE INTEGER, ZDURATION FLOAT, "
                     "ZFIRETIME BLOB, ZFIREDDATE TIMESTAMP, ZDISMISSEDDATE TIMESTAMP, ZTITLE VARCHAR, "
                     "ZTIMERURL VARCHAR)",
                     nullptr, nullptr, nullptr);
        for (int key = 1; key <= 50; ++key)
            insertTimer(db, key);
        sqlite3_exec(db, "CREATE TABLE ZPADDING (ZDATA BLOB)", nullptr, nullptr, nullptr);
        const std::string pad = "INSERT INTO ZPADDING VALUES (zeroblob(" + std::to_string(padding) + "))";
        if (padding > 0) sqlite3_exec(db, pad.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QTemporaryDir home;
};

void BM_PollFiftyTimers(benchmark::State& state) {
    const Store fixture;
    TimerStore store;
    for (auto _ : state) {
        const std::optional<TimerEntries> entries = store.readTimers();
        if (!entries || entries->size() != 50) state.SkipWithError("the store did not read back");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_PollFiftyTimers)->Unit(benchmark::kMicrosecond);

void BM_PollFiftyTimersAfterAChange(benchmark::State& state) {
    const Store fixture;
    const QByteArray path = QFile::encodeName(TimerStore::storePath());
    TimerStore store;
    for (auto _ : state) {
        // A new modification time is a change to the store, as the Clock application's write would be.
        utimensat(AT_FDCWD, path.constData(), nullptr, 0);
        const std::optional<TimerEntries> entries = store.readTimers();
        if (!entries || entries->size() != 50) state.SkipWithError("the store did not read back");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_PollFiftyTimersAfterAChange)->Unit(benchmark::kMicrosecond);

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// What this thread wrote, in bytes, as the kernel counts it.
double threadWrittenBytes() {
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar: ")) return line.mid(7).toDouble();
    return 0;
}

// The store's program commits a change ten times a second while the poll thread polls every 1.5 seconds.
void BM_PollALargeStoreWrittenTenTimesASecond(benchmark::State& state) {
    const Store fixture(qsizetype(state.range(0)) << 20);
    std::atomic<bool> writing = true;
    std::thread writer([&writing] {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(TimerStore::storePath()).constData(), &db);
        for (int change = 0; writing; ++change) {
            const std::string sql =
                "UPDATE ZMTCDTIMER SET ZDURATION = " + std::to_string(change) + " WHERE Z_PK = 1";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        sqlite3_close(db);
    });
    TimerStore store;
    double processor = 0;
    double written = 0;
    for (auto _ : state) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        const double cpuBefore = threadSeconds();
        const double writtenBefore = threadWrittenBytes();
        benchmark::DoNotOptimize(store.readTimers());
        processor += threadSeconds() - cpuBefore;
        written += threadWrittenBytes() - writtenBefore;
        std::this_thread::sleep_until(next);
    }
    writing = false;
    writer.join();
    state.counters["cpu_ms_per_poll"] = processor * 1000 / double(state.iterations());
    state.counters["copied_MB_per_poll"] = written / double(1 << 20) / double(state.iterations());
}
BENCHMARK(BM_PollALargeStoreWrittenTenTimesASecond)->Arg(64)->Iterations(20)->Unit(benchmark::kMillisecond);

// The longest array a fire-time archive under its cap holds, in an archive of no timer's class: a row that
// cannot be read, and is read again at each change of the store.
QByteArray longestUnreadableArchive() {
    plist_t objects = plist_new_array();
    for (int i = 0; i < 65470; ++i)
        plist_array_append_item(objects, plist_new_bool(1));
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$objects", objects);
    return binaryOf(root);
}

// Fifty timers and ten rows of the longest archive that cannot be read, polled after each change.
void BM_PollTenUnreadableRowsAfterAChange(benchmark::State& state) {
    const Store fixture;
    const QByteArray archive = longestUnreadableArchive();
    if (archive.size() > ZFireTimeDecoder::maxBlobSize) state.SkipWithError("the archive is past the cap");
    const QByteArray path = QFile::encodeName(TimerStore::storePath());
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    for (int key = 51; key <= 60; ++key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ZMTCDTIMER VALUES (?, 3, 3600, ?, NULL, NULL, 'x', 'y')", -1,
                           &statement, nullptr);
        sqlite3_bind_int64(statement, 1, key);
        sqlite3_bind_blob(statement, 2, archive.constData(), int(archive.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    TimerStore store;
    double processor = 0;
    for (auto _ : state) {
        utimensat(AT_FDCWD, path.constData(), nullptr, 0);
        const double before = threadSeconds();
        benchmark::DoNotOptimize(store.readTimers());
        processor += threadSeconds() - before;
    }
    state.counters["cpu_ms_per_poll"] = processor * 1000 / double(state.iterations());
    state.counters["archive_bytes"] = double(archive.size());
}
BENCHMARK(BM_PollTenUnreadableRowsAfterAChange)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DecodeFireTime(benchmark::State& state) {
    const QByteArray blob = archive("NS.time", 700000000, "MTTimerDate");
    QString problem;
    for (auto _ : state)
        benchmark::DoNotOptimize(ZFireTimeDecoder::decodeFireTime(blob, problem));
}
BENCHMARK(BM_DecodeFireTime)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
