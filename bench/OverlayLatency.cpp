// How closely the pointer items follow the pointer and what that costs: the delay from a relative
// motion to the overlay's move, CPU of the program and the X server at a 1000 Hz pointer, CPU at rest
// and peak memory. Run inside scripts/session with the built program as the only argument.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const overlayTitle = "Quillmere pointer items";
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
const char* const settingsPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>mouseMoveTolerance</key><integer>100</integer>
	<key>moveSpotlightWithCursor</key><true/>
	<key>spotlightDiameter</key><integer>300</integer>
	<key>spotlightBorderWidth</key><real>6.0</real>
	<key>spotlightPulseMinPercent</key><real>0.2</real>
	<key>spotlightPulseMaxPercent</key><real>1.0</real>
	<key>spotlightPulseSeconds</key><real>0.5</real>
	<key>spotlightPhase1ScalePercent</key><real>40.0</real>
	<key>spotlightPhase1Seconds</key><real>0.3</real>
	<key>hasCompletedOnboarding</key><true/>
	<key>cursorAppListActive</key><true/>
	<key>cursorAdditionShowClock</key><true/>
	<key>clockFormatEnum</key><string>timeShort</string>
	<key>cursorAppsPlacementAngle</key><real>90.0</real>
	<key>cursorAppsPlacementDistance</key><real>20.0</real>
</dict>
</plist>
)";

// Windows come and go while we look at them; a vanished one must not end the run.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

bool writeSettings(const QString& configHome) {
    QFile file(configHome + "/Quillmere.plist");
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(settingsPlist) > 0;
}

// Everything the program might write stays inside the temporary directory.
QProcessEnvironment privateEnvironment(const QString& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString dir = root + '/' + QString(name).toLower();
        QDir().mkpath(dir);
        env.insert(name, dir);
    }
    return env;
}

bool startProgram(QProcess& process, const QString& program, const QTemporaryDir& dir) {
    process.setProcessEnvironment(privateEnvironment(dir.path()));
    if (!writeSettings(process.processEnvironment().value("XDG_CONFIG_HOME"))) return false;
    // A file, not a pipe: nobody reads a pipe during the run and a full one would stall the program.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(dir.filePath("output.log"));
    process.start(program, {});
    return process.waitForStarted(5000);
}

bool isShownWithTitle(Display* dpy, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable) return false;
    char* name = nullptr;
    if (!XFetchName(dpy, window, &name) || !name) return false;
    const bool match = std::string(name) == overlayTitle;
    XFree(name);
    return match;
}

std::optional<Window> findOverlay(Display* dpy) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (isShownWithTitle(dpy, children[i])) found = children[i];
    if (children) XFree(children);
    return found;
}

std::optional<Window> waitForOverlay(Display* dpy, QProcess& process) {
    const auto deadline = Clock::now() + 5s;
    while (Clock::now() < deadline) {
        if (auto window = findOverlay(dpy)) return window;
        if (process.waitForFinished(50)) return std::nullopt;
    }
    return std::nullopt;
}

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
    while (!readMoves(watch)) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left <= 0ns) return false;
        pollfd fd{ConnectionNumber(watch.dpy), POLLIN, 0};
        const timespec timeout{time_t(left.count() / 1'000'000'000), long(left.count() % 1'000'000'000)};
        ppoll(&fd, 1, &timeout, nullptr);
    }
    return true;
}

// After a missed move, a late one must not be taken for the next injection's.
void drainUntilQuiet(Watch& watch) {
    while (waitForMove(watch, Clock::now() + 50ms)) {
    }
}

struct Latencies {
    std::vector<double> ms;
    int missed = 0;
};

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

double percentile(const std::vector<double>& sorted, double fraction) {
    const auto rank = size_t(std::max(0.0, fraction * double(sorted.size()) - 1e-9));
    return sorted[std::min(rank, sorted.size() - 1)];
}

void printLatency(Latencies latencies, int injections) {
    std::sort(latencies.ms.begin(), latencies.ms.end());
    if (latencies.ms.empty()) {
        std::printf("latency_ms median=n/a p90=n/a p99=n/a max=n/a missed=%d n=%d\n", latencies.missed,
                    injections);
        return;
    }
    const auto& ms = latencies.ms;
    std::printf("latency_ms median=%.3f p90=%.3f p99=%.3f max=%.3f missed=%d n=%d\n", percentile(ms, 0.5),
                percentile(ms, 0.9), percentile(ms, 0.99), ms.back(), latencies.missed, injections);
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

void printPeakMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::printf("rss_peak_mb=%.1f\n", std::stod(line.substr(6)) / 1024.0);
        return;
    }
    std::printf("rss_peak_mb=n/a\n");
}

void stopProgram(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        std::fprintf(stderr, "note: program had already ended, code %d\n", process.exitCode());
        return;
    }
    process.terminate();
    if (process.waitForFinished(5000)) {
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            std::fprintf(stderr, "note: program ended with status %d, code %d after SIGTERM\n",
                         int(process.exitStatus()), process.exitCode());
        return;
    }
    std::fprintf(stderr, "note: program still running 5 s after SIGTERM; killed\n");
    process.kill();
    process.waitForFinished(2000);
}

void printOutput(const QTemporaryDir& dir) {
    QFile log(dir.filePath("output.log"));
    if (log.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s", log.readAll().constData());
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
    measureLatency(watch, warmupInjections);
    printLatency(measureLatency(watch, latencyInjections), latencyInjections);
    std::fflush(stdout);

    const auto server = findXvfb(watch.dpy);
    if (!server) std::fprintf(stderr, "note: no Xvfb process found for DISPLAY\n");
    measureFastPointer(watch, program, server);
    std::fflush(stdout);
    measureIdle(watch, program);
    printPeakMemory(program);
}

int run(const QString& program) {
    const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    Display* dpy = connection.get();
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    QTemporaryDir dir;
    QProcess process;
    if (!dir.isValid() || !startProgram(process, program, dir)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return 2;
    }
    const auto window = waitForOverlay(dpy, process);
    if (!window) {
        std::fprintf(stderr, "no shown window titled \"%s\" within 5 s; program output:\n", overlayTitle);
        printOutput(dir);
        stopProgram(process);
        return 1;
    }
    Watch watch{dpy, *window};
    runMeasurements(watch, pid_t(process.processId()));
    stopProgram(process);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        return 2;
    }
    return run(QString::fromLocal8Bit(argv[1]));
}
