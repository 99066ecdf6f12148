// How closely the pointer items follow the pointer and what that costs: the delay from a relative
// motion to the overlay's move and until the moved items are on screen, CPU of the program and the X
// server at a 1000 Hz pointer, the program's system calls per pointer event, CPU at rest and peak
// memory. Run inside scripts/session with the built program as the only argument.
#include "BenchSession.h"
#include "PointerFollow.h"

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <xcb/shape.h>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int warmupInjections = 50;
constexpr int latencyInjections = 2000;
constexpr int syscallInjections = 500;
constexpr auto fastPhase = 5s;
constexpr auto idleSettle = 2s;
constexpr auto idlePhase = 10s;

void measureFastPointer(FollowWatch& watch, pid_t program, std::optional<pid_t> server) {
    const CpuShare cpu = measureCpuAtPointerRate(watch, program, server, fastPhase);
    const double total = cpu.program < 0 || cpu.server < 0 ? -1 : cpu.program + cpu.server;
    std::printf("cpu_1000hz program=%s xserver=%s total=%s rate_hz=%.0f moves=%ld\n",
                formatPercent(cpu.program).c_str(), formatPercent(cpu.server).c_str(),
                formatPercent(total).c_str(), cpu.rateHz, cpu.moves);
}

void measureIdle(FollowWatch& watch, pid_t program) {
    std::this_thread::sleep_for(idleSettle);
    readMoves(watch);
    const long movesBefore = watch.moves;
    const auto start = Clock::now();
    const auto before = cpuSeconds(program);
    std::this_thread::sleep_for(idlePhase);
    const auto after = cpuSeconds(program);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double percent = before && after ? 100.0 * (*after - *before) / wall : -1;
    readMoves(watch);
    std::printf("cpu_idle program=%s moves=%ld\n", formatPercent(percent).c_str(), watch.moves - movesBefore);
}

// The rectangles of the window's shape as the server holds them (one for an unshaped window).
void printShape(Window window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    long count = -1;
    if (!xcb_connection_has_error(connection)) {
        xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
            connection, xcb_shape_get_rectangles(connection, xcb_window_t(window), XCB_SHAPE_SK_BOUNDING),
            nullptr);
        if (reply) count = reply->rectangles_len;
        free(reply);
    }
    xcb_disconnect(connection);
    std::printf("shape_rectangles=%s\n", count < 0 ? "n/a" : std::to_string(count).c_str());
}

void printPeakMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::printf("rss_peak_mb=%.1f\n", std::stod(line.substr(6)) / 1024.0);
        return;
    }
    std::printf("rss_peak_mb=n/a\n");
}

void runMeasurements(FollowWatch& watch, pid_t program) {
    printShape(watch.window);
    measureFollow(watch, warmupInjections);
    const FollowLatencies latencies = measureFollow(watch, latencyInjections);
    printLatency("latency_ms", latencies.moved, latencyInjections);
    printLatency("shown_ms", latencies.shown, latencyInjections);
    std::fflush(stdout);

    const auto server = findXvfb(watch.dpy);
    if (!server) std::fprintf(stderr, "note: no Xvfb process found for DISPLAY\n");
    measureFastPointer(watch, program, server);
    std::fflush(stdout);
    const auto syscalls = syscallsPerEvent(watch, program, syscallInjections);
    std::printf("syscalls_per_event=%s\n",
                syscalls ? QByteArray::number(*syscalls, 'f', 1).constData() : "n/a");
    measureIdle(watch, program);
    printPeakMemory(program);
}

int run(const QString& program) {
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    QTemporaryDir dir;
    QProcess process;
    const auto window =
        startWithOverlay(connection.get(), process, program, dir, settingsPlist(clockBesidePointerKeys));
    if (!window) return 1;
    FollowWatch watch = watchWindow(connection.get(), *window);
    runMeasurements(watch, pid_t(process.processId()));
    stopProgram(process);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv, run);
}
