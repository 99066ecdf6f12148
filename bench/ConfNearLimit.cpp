// Quillmere.conf near its size limit (400,000 keys, about 4 MB): what reading and writing it cost in this
// process as the program's store does it (the first value read parses the file; each value set writes the
// whole file), and what it does to the program: the time from start to the end of its setup, and from a
// SIGTERM one second after start to its exit. A driver, not a benchmark: it prints figures. Run it inside
// scripts/session with the program's path: bench_conf_near_limit build/quillmere
#include "BenchSession.h"
#include "platform/common/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int keys = 400'000;
constexpr int runs = 3;

// "[flags]" and then k000000=1 and so on: ten bytes a key, as close to the limit as the keys allow.
QByteArray nearLimit() {
    QByteArray conf = "[flags]\n";
    conf.reserve(keys * 10 + 8);
    for (int i = 0; i < keys; ++i)
        conf += 'k' + QByteArray::number(i).rightJustified(6, '0') + "=1\n";
    return conf;
}

bool writeConf(const QString& configHome, const QByteArray& conf) {
    QDir().mkpath(configHome + "/Quillmere");
    QFile file(configHome + "/Quillmere/Quillmere.conf");
    return file.open(QIODevice::WriteOnly) && file.write(conf) == conf.size();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void inProcess(const QByteArray& conf) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    if (!writeConf(dir.path(), conf)) return;
    QElapsedTimer timer;
    timer.start();
    const bool read = UserDefaults::value(QStringLiteral("flags/k000001")).isValid();
    std::printf("  first value read (the file parsed): %.1f ms%s\n", timer.nsecsElapsed() / 1e6,
                read ? "" : " (key not found)");
    std::vector<double> sets;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        UserDefaults::setValue(QStringLiteral("analytics/anonymousUserID"), QString::number(i));
        sets.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("  one value set (the whole file written), median of 5: %.1f ms\n", median(sets));
    timer.restart();
    UserDefaults::replaceGroup(QStringLiteral("fetched"), {{QStringLiteral("flag"), true}});
    std::printf("  a group replaced: %.1f ms\n", timer.nsecsElapsed() / 1e6);
}

bool printedSetup(const QTemporaryDir& dir) {
    QFile log(dir.filePath("output.log"));
    return log.open(QIODevice::ReadOnly) && log.readAll().contains("appSetupComplete");
}

// Milliseconds from start to the end of setup; negative when it did not come within a minute.
double readyTime(const QString& program, const QByteArray& conf) {
    QTemporaryDir dir;
    const QProcessEnvironment environment = bench::privateEnvironment(dir.path());
    if (!writeConf(environment.value("XDG_CONFIG_HOME"), conf)) return -1;
    QProcess process;
    const auto start = bench::Clock::now();
    // Verbose, for the line that ends the setup.
    if (!bench::startProgram(process, program, dir, environment, bench::settingsPlist(""), {"--verbose"}))
        return -1;
    double ready = -1;
    while (bench::Clock::now() - start < std::chrono::minutes(1) && process.state() == QProcess::Running) {
        if (printedSetup(dir)) {
            ready = std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bench::stopProgram(process);
    return ready;
}

// Milliseconds from a SIGTERM one second after start to the exit; negative when not within a minute.
double termTime(const QString& program, const QByteArray& conf) {
    QTemporaryDir dir;
    const QProcessEnvironment environment = bench::privateEnvironment(dir.path());
    if (!writeConf(environment.value("XDG_CONFIG_HOME"), conf)) return -1;
    QProcess process;
    if (!bench::startProgram(process, program, dir, environment, bench::settingsPlist(""))) return -1;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto sent = bench::Clock::now();
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return std::chrono::duration<double, std::milli>(bench::Clock::now() - sent).count();
}

int run(const QString& program) {
    const QByteArray conf = nearLimit();
    std::printf("Quillmere.conf of %d keys, %lld bytes (limit %lld)\n", keys,
                static_cast<long long>(conf.size()), static_cast<long long>(UserDefaults::maxSize));
    std::printf("In this process:\n");
    inProcess(conf);
    std::printf("The program (%d runs each):\n", runs);
    for (int i = 0; i < runs; ++i)
        std::printf("  start to end of setup: %.0f ms\n", readyTime(program, conf));
    for (int i = 0; i < runs; ++i)
        std::printf("  SIGTERM one second after start to exit: %.0f ms\n", termTime(program, conf));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, run);
}
