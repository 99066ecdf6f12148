// How closely the pointer items follow the pointer and what that costs: the delay from a relative
// motion to the overlay's move, CPU of the program and the X server at a 1000 Hz pointer, CPU at rest
// and peak memory. Run inside scripts/session with the built program as the only argument.
#include "BenchSession.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/shape.h>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int warmupInjections = 50;
constexpr int latencyInjections = 2000;
constexpr auto moveTimeout = 200ms;
// Leaves the previous move fully handled before the next injection, so measurements never overlap.
constexpr auto injectionGap = 2ms;
constexpr int motionStep = 3;
constexpr auto fastPhase = 5s;
constexpr long fastPeriodNs = 1'000'000;
constexpr auto idleSettle = 2s;
constexpr auto idlePhase = 10s;

// The items are on at launch: setup done, clock shown, placement to the right of the pointer.
const char* const overlayKeys = R"(	<key>hasCompletedOnboarding</key><true/>
	<key>cursorAppListActive</key><true/>
	<key>cursorAdditionShowClock</key><true/>
	<key>clockFormatEnum</key><string>timeShort</string>
	<key>cursorAppsPlacementAngle</key><real>90.0</real>
	<key>cursorAppsPlacementDistance</key><real>20.0</real>
)";

void inject(Display* dpy, int dx) {
    XTestFakeRelativeMotionEvent(dpy, dx, 0, CurrentTime);
    XFlush(dpy);
}

// Follows the overlay's position through the ConfigureNotify events the server sends us.
struct Watch {
    Display* dpy;
    Window window;
    int x = 0, y = 0;
    long moves = 0;
};

// Reads what has arrived; true if the window now sits somewhere new.
bool readMoves(Watch& watch) {
    bool moved = false;
    while (XPending(watch.dpy) > 0) {
        XEvent event;
        XNextEvent(watch.dpy, &event);
        if (event.type != ConfigureNotify || event.xconfigure.window != watch.window) continue;
        if (event.xconfigure.x == watch.x && event.xconfigure.y == watch.y) continue;
        watch.x = event.xconfigure.x;
        watch.y = event.xconfigure.y;
        ++watch.moves;
        moved = true;
    }
    return moved;
}

bool waitForMove(Watch& watch, Clock::time_point deadline) {
    while (!readMoves(watch))
        if (!waitForInput(watch.dpy, deadline)) return false;
    return true;
}

// After a missed move, a late one must not be taken for the next injection's.
void drainUntilQuiet(Watch& watch) {
    while (waitForMove(watch, Clock::now() + 50ms)) {
    }
}

Latencies measureLatency(Watch& watch, int injections) {
    Latencies result;
    for (int i = 0; i < injections; ++i) {
        inject(watch.dpy, i % 2 == 0 ? motionStep : -motionStep);
        const auto sent = Clock::now();
        if (waitForMove(watch, sent + moveTimeout)) {
            result.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        } else {
            ++result.missed;
            drainUntilQuiet(watch);
        }
        std::this_thread::sleep_for(injectionGap);
    }
    return result;
}

// utime + stime of every thread of the process, in seconds.
std::optional<double> cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // After the command name: state is field 3, utime field 14, stime field 15.
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field)
        fields >> skip;
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return std::nullopt;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> commandLine(const std::string& pid) {
    std::ifstream file("/proc/" + pid + "/cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(file, arg, '\0');)
        args.push_back(arg);
    return args;
}

bool isXvfb(const std::vector<std::string>& args) {
    return !args.empty() && args[0].find("Xvfb") != std::string::npos;
}

std::optional<int> displayNumber() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return std::nullopt;
    const char* colon = std::strrchr(display, ':');
    if (!colon || !std::isdigit(static_cast<unsigned char>(colon[1]))) return std::nullopt;
    return std::atoi(colon + 1);
}

std::optional<pid_t> xvfbByCommandLine(int display) {
    const std::string wanted = ':' + std::to_string(display);
    for (const auto& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric) continue;
        const auto args = commandLine(entry.toStdString());
        if (isXvfb(args) && std::find(args.begin(), args.end(), wanted) != args.end()) return pid;
    }
    return std::nullopt;
}

// Our own connection's peer is the server; this also holds for one started with -displayfd, whose
// command line names no display.
std::optional<pid_t> xvfbByConnection(Display* dpy) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(dpy), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return std::nullopt;
    if (!isXvfb(commandLine(std::to_string(peer.pid)))) return std::nullopt;
    return peer.pid;
}

std::optional<pid_t> findXvfb(Display* dpy) {
    if (auto pid = xvfbByConnection(dpy)) return pid;
    const auto display = displayNumber();
    if (!display) return std::nullopt;
    return xvfbByCommandLine(*display);
}

struct CpuMark {
    Clock::time_point at;
    std::optional<double> program, server;
};

CpuMark markCpu(pid_t program, std::optional<pid_t> server) {
    return {Clock::now(), cpuSeconds(program), server ? cpuSeconds(*server) : std::nullopt};
}

// Share of one core between two marks; negative when a reading was missing.
double percentOfCore(std::optional<double> from, std::optional<double> to, double wallSeconds) {
    if (!from || !to) return -1;
    return 100.0 * (*to - *from) / wallSeconds;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string formatPercent(double percent) {
    if (percent < 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", percent);
    return text;
}

void advance(timespec& deadline, long ns) {
    deadline.tv_nsec += ns;
    while (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_nsec -= 1'000'000'000;
        ++deadline.tv_sec;
    }
}

// Absolute deadlines keep the rate from drifting when one tick runs late.
long injectAtFixedRate(Watch& watch, Clock::duration length) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto end = Clock::now() + length;
    long count = 0;
    while (Clock::now() < end) {
        advance(deadline, fastPeriodNs);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        inject(watch.dpy, count % 2 == 0 ? motionStep : -motionStep);
        readMoves(watch);
        ++count;
    }
    return count;
}

void measureFastPointer(Watch& watch, pid_t program, std::optional<pid_t> server) {
    const long movesBefore = watch.moves;
    const CpuMark start = markCpu(program, server);
    const long injections = injectAtFixedRate(watch, fastPhase);
    const CpuMark end = markCpu(program, server);
    readMoves(watch);
    const double wall = seconds(end.at - start.at);
    const double own = percentOfCore(start.program, end.program, wall);
    const double xserver = percentOfCore(start.server, end.server, wall);
    const double total = own < 0 || xserver < 0 ? -1 : own + xserver;
    std::printf("cpu_1000hz program=%s xserver=%s total=%s rate_hz=%.0f moves=%ld\n",
                formatPercent(own).c_str(), formatPercent(xserver).c_str(), formatPercent(total).c_str(),
                double(injections) / wall, watch.moves - movesBefore);
}

void measureIdle(Watch& watch, pid_t program) {
    std::this_thread::sleep_for(idleSettle);
    readMoves(watch);
    const long movesBefore = watch.moves;
    const CpuMark start = markCpu(program, std::nullopt);
    std::this_thread::sleep_for(idlePhase);
    const CpuMark end = markCpu(program, std::nullopt);
    readMoves(watch);
    const double wall = seconds(end.at - start.at);
    const double resolution = 100.0 / double(sysconf(_SC_CLK_TCK)) / wall;
    std::printf("cpu_idle program=%s resolution=%s moves=%ld\n",
                formatPercent(percentOfCore(start.program, end.program, wall)).c_str(),
                formatPercent(resolution).c_str(), watch.moves - movesBefore);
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

// Puts the pointer mid-screen so the motions never meet an edge, then lets the overlay settle there.
void placePointer(Watch& watch) {
    Screen* screen = DefaultScreenOfDisplay(watch.dpy);
    XWarpPointer(watch.dpy, None, RootWindowOfScreen(screen), 0, 0, 0, 0, screen->width / 2,
                 screen->height / 2);
    inject(watch.dpy, motionStep);
    drainUntilQuiet(watch);
}

void runMeasurements(Watch& watch, pid_t program) {
    XSelectInput(watch.dpy, watch.window, StructureNotifyMask);
    XWindowAttributes attributes;
    XGetWindowAttributes(watch.dpy, watch.window, &attributes);
    watch.x = attributes.x;
    watch.y = attributes.y;
    placePointer(watch);
    printShape(watch.window);
    measureLatency(watch, warmupInjections);
    printLatency("latency_ms", measureLatency(watch, latencyInjections), latencyInjections);
    std::fflush(stdout);

    const auto server = findXvfb(watch.dpy);
    if (!server) std::fprintf(stderr, "note: no Xvfb process found for DISPLAY\n");
    measureFastPointer(watch, program, server);
    std::fflush(stdout);
    measureIdle(watch, program);
    printPeakMemory(program);
}

int run(const QString& program) {
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    QTemporaryDir dir;
    QProcess process;
    const auto window = startWithOverlay(connection.get(), process, program, dir, settingsPlist(overlayKeys));
    if (!window) return 1;
    Watch watch{connection.get(), *window};
    runMeasurements(watch, pid_t(process.processId()));
    stopProgram(process);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv, run);
}
