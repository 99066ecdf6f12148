/*
 * Injects pointer motions and turns what the X server reports of one window into delays, CPU
 * shares and system calls per motion. A run starts the program with startFollower, then calls
 * watchWindow, whose FollowWatch the measurements share and keep up to date. Events pass through
 * readEvents to handle, which stores the window's place and move count in the FollowWatch and
 * raises flags in a short-lived Reader; waitFor returns once the flag it waits on is up or the
 * deadline passes. Latencies come from one motion at a time, CPU shares from /proc readings around
 * a steady stream of motions.
 */
#include "PointerFollow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

const char* const referenceTitle = "pointer reference";

// startFollower finds the clock format by the exact text <string>timeShort</string>, so changing
// that line here makes showClockAs lose its effect.
const char* const clockBesidePointerKeys = R"(	<key>hasCompletedOnboarding</key><true/>
	<key>cursorAppListActive</key><true/>
	<key>cursorAdditionShowClock</key><true/>
	<key>clockFormatEnum</key><string>timeShort</string>
	<key>cursorAppsPlacementAngle</key><real>90.0</real>
	<key>cursorAppsPlacementDistance</key><real>20.0</real>
)";

namespace {

using namespace std::chrono_literals;

// Set by showClockAs and read at each later start in startFollower; while empty, the settings keep
// timeShort.
QString clockFormat;

constexpr auto moveTimeout = 200ms;
// Leaves the previous move fully handled before the next injection, so measurements never overlap.
constexpr auto injectionGap = 2ms;
constexpr int motionStep = 3;
constexpr long fastPeriodNs = 1'000'000;

// The root window's damage while latencies are measured; none while CPU is, where its events would
// add to the server's work.
struct RootDamage {
    // The server assigns extension event numbers at run time, so handle adds XDamageNotify to this
    // base to recognise a damage event.
    int eventBase = 0;
    Damage damage = 0;
};

// The flags last as long as one Reader, but the place and move count go straight into the
// referenced FollowWatch and outlive it. With a null damage, only window moves are looked at.
struct Reader {
    FollowWatch& watch;
    const RootDamage* damage = nullptr;
    // Set by a move; cleared by the first damage to the window's new place.
    bool awaitingPixels = false;
    // Raised by each change of place and lowered only by whoever is about to wait for the next
    // one.
    bool moved = false;
    bool shown = false;
};

// Areas that merely touch do not intersect: with a window at x 100 and width 50, damage starting
// at x 150 fails the test 150 < 150.
bool intersects(const XRectangle& area, const FollowWatch& watch) {
    return area.x < watch.x + watch.width && watch.x < area.x + area.width &&
           area.y < watch.y + watch.height && watch.y < area.y + area.height;
}

void handle(Reader& reader, const XEvent& event) {
    FollowWatch& watch = reader.watch;
    if (reader.damage && event.type == reader.damage->eventBase + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        // Damage that comes before the ConfigureNotify is ignored, since watch still holds the old
        // place and a repaint there says nothing about the move.
        if (reader.awaitingPixels && intersects(notify.area, watch)) {
            reader.awaitingPixels = false;
            reader.shown = true;
        }
        return;
    }
    // StructureNotifyMask also brings events such as mapping and unmapping, which must not count
    // as moves.
    if (event.type != ConfigureNotify || event.xconfigure.window != watch.window) return;
    watch.width = event.xconfigure.width;
    watch.height = event.xconfigure.height;
    // A pure resize updates the size used by intersects but is not a move.
    if (event.xconfigure.x == watch.x && event.xconfigure.y == watch.y) return;
    watch.x = event.xconfigure.x;
    watch.y = event.xconfigure.y;
    ++watch.moves;
    reader.moved = true;
    reader.awaitingPixels = true;
}

// Reads what has arrived.
void readEvents(Reader& reader) {
    while (XPending(reader.watch.dpy) > 0) {
        XEvent event;
        XNextEvent(reader.watch.dpy, &event);
        handle(reader, event);
    }
}

// Events are read before the first wait because Xlib may already hold them in its own queue, where
// waiting on the connection would not notice them. The predicate is checked before the deadline,
// so a result that is already in counts even when time is up.
template <typename Done> bool waitFor(Reader& reader, Clock::time_point deadline, Done done) {
    readEvents(reader);
    while (!done()) {
        if (!waitForInput(reader.watch.dpy, deadline)) return false;
        readEvents(reader);
    }
    return true;
}

// After a missed move, a late one must not be taken for the next injection's.
void drainUntilQuiet(Reader& reader) {
    for (;;) {
        reader.moved = false;
        // Every move starts a new 50 ms wait: with moves at 0, 30 and 70 ms this returns at about
        // 120 ms. Other events do not extend it.
        if (!waitFor(reader, Clock::now() + 50ms, [&] { return reader.moved; })) return;
    }
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The delay until the window moved or, with the root's damage watched, until it was drawn there.
void measureOne(Reader& reader, int dx, Latencies& result) {
    readEvents(reader);
    // Flags are cleared after the old events are read and before the motion goes out, so only what
    // follows can raise them.
    reader.moved = reader.shown = reader.awaitingPixels = false;
    // A bounding-box damage object reports only when its box grows. Emptying it first makes the
    // next repaint count as growth even where something was drawn before.
    if (reader.damage) XDamageSubtract(reader.watch.dpy, reader.damage->damage, None, None);
    inject(reader.watch.dpy, dx);
    // Taken after the flush inside inject, so the time spent writing the request is left out of
    // the delay.
    const auto sent = Clock::now();
    const bool arrived =
        waitFor(reader, sent + moveTimeout, [&] { return reader.damage ? reader.shown : reader.moved; });
    if (arrived) {
        result.ms.push_back(msSince(sent));
    } else {
        ++result.missed;
        drainUntilQuiet(reader);
    }
}

void measureMany(Reader& reader, int injections, Latencies& result) {
    for (int i = 0; i < injections; ++i) {
        // Alternating directions keep the pointer in place: an even number of injections ends
        // where it began, an odd one 3 pixels to the right.
        measureOne(reader, i % 2 == 0 ? motionStep : -motionStep, result);
        std::this_thread::sleep_for(injectionGap);
    }
}

// The extension must be queried before it is used, which also fills eventBase. The caller owns the
// damage object and has to destroy it.
std::optional<RootDamage> watchRootDamage(Display* dpy) {
    RootDamage damage;
    int errorBase = 0;
    if (!XDamageQueryExtension(dpy, &damage.eventBase, &errorBase)) return std::nullopt;
    damage.damage = XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportBoundingBox);
    return damage;
}

std::vector<std::string> commandLine(const std::string& pid) {
    // Arguments in this file are separated by NUL bytes. A process that has gone gives an empty
    // list, which isXvfb rejects.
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
    // atoi stops at the dot of a screen number, so "localhost:10.0" gives 10.
    return std::atoi(colon + 1);
}

std::optional<pid_t> xvfbByCommandLine(int display) {
    const std::string wanted = ':' + std::to_string(display);
    for (const auto& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric) continue;
        const auto args = commandLine(entry.toStdString());
        // The whole argument has to match, so looking for ":1" does not find a server started as
        // ":10".
        if (isXvfb(args) && std::find(args.begin(), args.end(), wanted) != args.end()) return pid;
    }
    return std::nullopt;
}

// Our own connection's peer is the server; this also holds for one started with -displayfd, whose
// command line names no display.
std::optional<pid_t> xvfbByConnection(Display* dpy) {
    const auto peer = serverProcess(dpy);
    if (!peer || !isXvfb(commandLine(std::to_string(*peer)))) return std::nullopt;
    return peer;
}

struct CpuMark {
    Clock::time_point at;
    std::optional<double> program, server;
};

CpuMark markCpu(pid_t program, std::optional<pid_t> server) {
    return {Clock::now(), cpuSeconds(program), server ? cpuSeconds(*server) : std::nullopt};
}

double percentOfCore(std::optional<double> from, std::optional<double> to, double wallSeconds) {
    if (!from || !to) return -1;
    // One busy thread makes 100, so a program with several can exceed it: 0.25 s of CPU time over
    // 5 s is 5 percent.
    return 100.0 * (*to - *from) / wallSeconds;
}

// clock_nanosleep rejects a nanosecond field of a full second or more, so the excess is carried:
// 999,500,000 plus 1,000,000 becomes one second more and 500,000 ns.
void advance(timespec& deadline, long ns) {
    deadline.tv_nsec += ns;
    while (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_nsec -= 1'000'000'000;
        ++deadline.tv_sec;
    }
}

long stepsPerWay(int span) {
    // At least 1, because callers divide by it. A span of 10 gives 3 steps and so covers 9 pixels.
    return std::max(1, span / motionStep);
}

// Absolute deadlines keep the rate from drifting when one tick runs late.
long injectAtFixedRate(FollowWatch& watch, Clock::duration length, int span) {
    const long steps = stepsPerWay(span);
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto end = Clock::now() + length;
    long count = 0;
    while (Clock::now() < end) {
        advance(deadline, fastPeriodNs);
        // A deadline already past returns at once, so late ticks are caught up by injecting in
        // quick succession.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        // With 3 steps per way, counts 0 to 2 go right, 3 to 5 left, and so on.
        inject(watch.dpy, (count / steps) % 2 == 0 ? motionStep : -motionStep);
        readMoves(watch);
        ++count;
    }
    return count;
}

// Back where the sweep started, so that the next one starts there too.
void returnToStart(FollowWatch& watch, long injections, int span) {
    const long steps = stepsPerWay(span);
    const long phase = injections % (2 * steps);
    // The phase within one to-and-fro tells how many steps right of the start the pointer is. With
    // 3 steps per way and 10 injections, the phase is 4, so 6 - 4 = 2 motions to the left remain.
    for (long right = phase <= steps ? phase : 2 * steps - phase; right > 0; --right)
        inject(watch.dpy, -motionStep);
}

// The "calls name" table of strace -c -U calls,name ends with the total.
std::optional<long> totalCalls(const QString& summary) {
    QFile file(summary);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // simplified() collapses the column padding, so the total line becomes exactly two fields,
        // the count and the word.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields[1] == "total") return fields[0].toLong();
    }
    return std::nullopt;
}

} // namespace

void inject(Display* dpy, int dx) {
    XTestFakeRelativeMotionEvent(dpy, dx, 0, CurrentTime);
    // Xlib buffers requests; without the flush the motion could stay in this process while the
    // caller already times it.
    XFlush(dpy);
}

std::optional<pid_t> serverProcess(Display* dpy) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // Only a local socket knows its peer's process; over TCP the pid is 0, which is treated as
    // unknown.
    if (getsockopt(ConnectionNumber(dpy), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return std::nullopt;
    return peer.pid;
}

void showClockAs(const QString& format) {
    clockFormat = format;
}

std::optional<Window> startFollower(Display* dpy, QProcess& process, const QString& command,
                                    const QString& peerTitle, const QTemporaryDir& dir,
                                    std::chrono::seconds wait) {
    if (peerTitle.isEmpty()) {
        QByteArray settings = settingsPlist(clockBesidePointerKeys);
        if (!clockFormat.isEmpty())
            settings.replace("<string>timeShort</string>", "<string>" + clockFormat.toUtf8() + "</string>");
        return startWithOverlay(dpy, process, command, dir, settings, wait);
    }
    QStringList words = QProcess::splitCommand(command);
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    if (!dir.isValid() || !startProgram(process, program, dir, privateEnvironment(dir.path()), {}, words)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(command));
        return std::nullopt;
    }
    return waitForWindow(dpy, process, dir, peerTitle.toUtf8().constData(), wait);
}

void readMoves(FollowWatch& watch) {
    Reader reader{watch};
    readEvents(reader);
}

FollowWatch watchWindow(Display* dpy, Window window, std::optional<int> startX) {
    FollowWatch watch{dpy, window};
    // Events are selected before the attributes are read, so a move in between is still reported
    // instead of leaving a stale place.
    XSelectInput(dpy, window, StructureNotifyMask);
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, window, &attributes);
    watch.x = attributes.x;
    watch.y = attributes.y;
    watch.width = attributes.width;
    watch.height = attributes.height;
    Screen* screen = DefaultScreenOfDisplay(dpy);
    XWarpPointer(dpy, None, RootWindowOfScreen(screen), 0, 0, 0, 0, startX.value_or(screen->width / 2),
                 screen->height / 2);
    inject(dpy, motionStep);
    Reader reader{watch};
    // Moves caused by the warp and the motion are counted here, so watch.moves need not be 0 on
    // return; callers compare it before and after.
    drainUntilQuiet(reader);
    return watch;
}

FollowLatencies measureFollow(FollowWatch& watch, int injections) {
    FollowLatencies result;
    Reader moves{watch};
    measureMany(moves, injections, result.moved);
    if (!composited(watch.dpy)) {
        result.shown = result.moved;
        return result;
    }
    const auto damage = watchRootDamage(watch.dpy);
    if (!damage) {
        // Without the Damage extension no repaint can be seen, so every injection counts as missed
        // instead of passing for a measured delay.
        result.shown.missed = injections;
        return result;
    }
    Reader pixels{watch, &*damage};
    measureMany(pixels, injections, result.shown);
    XDamageDestroy(watch.dpy, damage->damage);
    // After the round trip, all events of the destroyed damage object have arrived, and readMoves
    // then discards them so none is left for a later measurement.
    XSync(watch.dpy, False);
    readMoves(watch);
    return result;
}

bool composited(Display* dpy) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy));
    return XGetSelectionOwner(dpy, XInternAtom(dpy, name.c_str(), False)) != None;
}

CpuShare measureCpuAtPointerRate(FollowWatch& watch, pid_t program, std::optional<pid_t> server,
                                 std::chrono::seconds length, int span) {
    const long movesBefore = watch.moves;
    const CpuMark start = markCpu(program, server);
    const long injections = injectAtFixedRate(watch, length, span);
    // Taken before returnToStart, so the motions that bring the pointer back are not charged to
    // either process.
    const CpuMark end = markCpu(program, server);
    returnToStart(watch, injections, span);
    readMoves(watch);
    const double wall = std::chrono::duration<double>(end.at - start.at).count();
    return {percentOfCore(start.program, end.program, wall), percentOfCore(start.server, end.server, wall),
            double(injections) / wall, watch.moves - movesBefore};
}

std::optional<double> syscallsPerEvent(FollowWatch& watch, pid_t program, int injections) {
    QTemporaryDir dir;
    const QString summary = dir.filePath("syscalls.txt");
    QProcess strace;
    // strace writes its messages to standard error; merging the channels lets readAll see the
    // attach message.
    strace.setProcessChannelMode(QProcess::MergedChannels);
    strace.start("strace", {"-f", "-c", "-U", "calls,name", "-o", summary, "-p", QString::number(program)});
    // strace says so once every thread is attached.
    QByteArray said;
    const auto deadline = Clock::now() + 5s;
    while (!said.contains("attached") && Clock::now() < deadline && strace.state() != QProcess::NotRunning) {
        strace.waitForReadyRead(100);
        said += strace.readAll();
    }
    if (!said.contains("attached")) {
        std::fprintf(stderr, "note: strace could not attach: %s\n", said.constData());
        strace.kill();
        strace.waitForFinished(2000);
        return std::nullopt;
    }
    Latencies ignored;
    Reader reader{watch};
    measureMany(reader, injections, ignored);
    // strace writes its summary when it ends, so it is stopped and waited for before the file is
    // read.
    strace.terminate();
    strace.waitForFinished(5000);
    const auto calls = totalCalls(summary);
    if (!calls) return std::nullopt;
    // Every injection counts, also one whose move was missed: 4200 calls over 400 injections give
    // 10.5.
    return double(*calls) / injections;
}

std::optional<pid_t> findXvfb(Display* dpy) {
    // The connection names the server directly; the scan by DISPLAY is used only when its peer is
    // unknown or not an Xvfb.
    if (auto pid = xvfbByConnection(dpy)) return pid;
    const auto display = displayNumber();
    if (!display) return std::nullopt;
    return xvfbByCommandLine(*display);
}

std::optional<double> cpuSeconds(pid_t pid) {
    // Each thread's time on a CPU, in nanoseconds: finer than the clock ticks of /proc/PID/stat.
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty()) return std::nullopt;
    double total = 0;
    for (const QString& thread : threads) {
        std::ifstream file((tasks + '/' + thread + "/schedstat").toStdString());
        unsigned long long ns = 0;
        // The first number in schedstat is the time spent running. A thread that ends between the
        // listing and this read adds nothing.
        if (file >> ns) total += double(ns) / 1e9;
    }
    return total;
}

std::string formatPercent(double percent) {
    if (percent < 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", percent);
    return text;
}

// Works on its own copy. For -1, 8, 2, 6 and 4 the unknown one is dropped, and the two middle
// values of 2, 4, 6, 8 average to 5.
double medianOfKnown(std::vector<double> values) {
    std::erase_if(values, [](double value) { return value < 0; });
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string loadAverage() {
    double load[3] = {};
    if (getloadavg(load, 3) != 3) return "n/a";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

// Options are taken in pairs up to the first word without leading dashes. A value for --rounds
// that is no number becomes 0, so callers have to check the range; on false, options before the
// unknown one have already taken effect.
bool takeRoundsAndPeer(QStringList& args, int& rounds, QString& peerTitle) {
    while (args.size() >= 2 && args[0].startsWith("--")) {
        if (args[0] == "--rounds")
            rounds = args[1].toInt();
        else if (args[0] == "--peer-title")
            peerTitle = args[1];
        else
            return false;
        args = args.mid(2);
    }
    return true;
}

} // namespace bench
