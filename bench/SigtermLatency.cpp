// How soon the program ends when asked to: the time from a SIGTERM to its exit, sent as soon as the
// program handles SIGTERM (while it still starts, setup opening on a fresh profile) and once its setup
// is complete (settings in place). A driver, not a benchmark: it prints figures. Run it inside
// scripts/session with the program's path: bench_sigterm build/quillmere
#include "BenchSession.h"
#include "common/CaughtSignals.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

constexpr int runs = 10;

bool waitUntilCatchesSigterm(const QProcess& process) {
    const auto deadline = bench::Clock::now() + std::chrono::seconds(10);
    while (bench::Clock::now() < deadline && process.state() == QProcess::Running) {
        if (catchesSignal(process.processId(), SIGTERM)) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

enum class When { handled, setupComplete };

// Milliseconds from the SIGTERM to the exit; nothing when the moment never came or it did not end in a
// minute.
std::optional<double> termTime(const QString& program, When when) {
    QTemporaryDir dir;
    const QProcessEnvironment environment = bench::privateEnvironment(dir.path());
    // Verbose, for the line that ends the setup.
    const QByteArray settings = when == When::setupComplete ? bench::settingsPlist("") : QByteArray();
    QProcess process;
    if (!bench::startProgram(process, program, dir, environment, settings, {"--verbose"})) return {};
    const bool ready = when == When::handled ? waitUntilCatchesSigterm(process)
                                             : bench::waitForOutput(process, dir, "DEBUG: appSetupComplete");
    if (!ready) {
        bench::printOutput(dir);
        bench::stopProgram(process);
        return {};
    }
    const auto sent = bench::Clock::now();
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return std::chrono::duration<double, std::milli>(bench::Clock::now() - sent).count();
}

void measure(const char* name, const QString& program, When when) {
    bench::Latencies latencies;
    for (int i = 0; i < runs; ++i) {
        if (const std::optional<double> ms = termTime(program, when))
            latencies.ms.push_back(*ms);
        else
            ++latencies.missed;
    }
    bench::printLatency(name, latencies, runs);
}

int run(const QString& program) {
    std::printf("SIGTERM to exit, ms (%d runs each):\n", runs);
    measure("as soon as SIGTERM is handled, fresh profile:", program, When::handled);
    measure("after setup is complete:", program, When::setupComplete);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, run);
}
