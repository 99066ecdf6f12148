// What hundreds of watched applications cost: notifications from 500 distinct installed and watched
// applications arrive one after another while the items follow them, then the items are hidden and shown
// again with the 500 icons. Prints the program's CPU time per notification, how soon the shown items are
// mapped and how long showing them keeps the program from answering. The program runs as a user starts it,
// without --verbose. Run inside scripts/session with the built program as the only argument.
#include "BenchSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dbus/dbus.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int appCount = 500;
constexpr int showRounds = 5;
constexpr auto notificationGap = 5ms;
// The program counts as done once its main thread has used no CPU for this long.
constexpr auto quietPeriod = 300ms;
constexpr auto busyLimit = 120s;

QString appName(int i) {
    return QStringLiteral("Chat %1").arg(i, 3, 10, QLatin1Char('0'));
}

QString appId(int i) {
    return QStringLiteral("org.example.Chat%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Each application with a desktop entry and an icon of its own colour.
bool installApps(const QString& applications, const QString& icons) {
    if (!QDir().mkpath(applications) || !QDir().mkpath(icons)) return false;
    for (int i = 0; i < appCount; ++i) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 359 / appCount, 200, 230));
        const QString icon = icons + '/' + appId(i) + ".png";
        QFile entry(applications + '/' + appId(i) + ".desktop");
        if (!image.save(icon) || !entry.open(QIODevice::WriteOnly)) return false;
        entry.write(
            ("[Desktop Entry]\nType=Application\nName=" + appName(i) + "\nExec=true\nIcon=" + icon + '\n')
                .toUtf8());
    }
    return true;
}

QByteArray watchedSettings() {
    QByteArray keys = "<key>hasCompletedOnboarding</key><true/>\n<key>cursorAppListActive</key><false/>\n"
                      "<key>cursorAppList</key><array>\n";
    for (int i = 0; i < appCount; ++i)
        keys += "<dict><key>bundleID</key><string>" + appId(i).toUtf8() +
                "</string><key>displayName</key><string>" + appName(i).toUtf8() + "</string></dict>\n";
    keys += "</array>\n";
    return settingsPlist(keys.constData());
}

// CPU time in nanoseconds of one thread, or of every thread of the process.
std::optional<long long> threadCpu(qint64 pid, qint64 tid) {
    QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(tid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    return stat.readAll().split(' ').value(0).toLongLong();
}

long long processCpu(qint64 pid) {
    long long total = 0;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks)
        total += threadCpu(pid, task.toLongLong()).value_or(0);
    return total;
}

// The last moment the main thread used CPU before it went quiet; none when it never did within the limit.
std::optional<Clock::time_point> lastBusyMoment(qint64 pid) {
    auto used = threadCpu(pid, pid);
    auto lastBusy = Clock::now();
    const auto deadline = lastBusy + busyLimit;
    while (used && Clock::now() < deadline) {
        QThread::usleep(500);
        const auto now = threadCpu(pid, pid);
        if (!now) return std::nullopt;
        if (*now != *used) {
            used = now;
            lastBusy = Clock::now();
        } else if (Clock::now() - lastBusy > quietPeriod) {
            return lastBusy;
        }
    }
    return std::nullopt;
}

void notify(DBusConnection* bus, const QByteArray& app) {
    const BusMessage call = notification(app.constData(), "New message", "Are you there?");
    dbus_connection_send(bus, call.get(), nullptr);
    dbus_connection_flush(bus);
}

struct Burst {
    double cpuMs = 0;
    double seconds = 0;
    bool settled = false;
};

// The program's CPU time over the whole burst, until it is quiet again or the limit has passed.
Burst notifyAll(qint64 pid, DBusConnection* bus) {
    const long long before = processCpu(pid);
    const auto start = Clock::now();
    for (int i = 0; i < appCount; ++i) {
        notify(bus, appName(i).toUtf8());
        QThread::msleep(notificationGap.count());
    }
    Burst burst;
    burst.settled = lastBusyMoment(pid).has_value();
    burst.cpuMs = double(processCpu(pid) - before) / 1e6;
    burst.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return burst;
}

struct ShowFigures {
    Latencies mapped, answered;
};

// The time from when to an event for the overlay window of one of the given types.
std::optional<double> waitForOverlay(Display* dpy, std::initializer_list<int> types, Clock::time_point from,
                                     Clock::duration limit = busyLimit) {
    const auto deadline = Clock::now() + limit;
    while (waitForInput(dpy, deadline)) {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            const Window window = event.type == MapNotify       ? event.xmap.window
                                  : event.type == UnmapNotify   ? event.xunmap.window
                                  : event.type == DestroyNotify ? event.xdestroywindow.window
                                                                : None;
            if (window == None || std::find(types.begin(), types.end(), event.type) == types.end()) continue;
            if (event.type == MapNotify && !hasOverlayTitle(dpy, window)) continue;
            return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        }
    }
    return std::nullopt;
}

// With the items hidden: shows them, and hides them again as soon as they are mapped. The program reads
// the second key press only once it has finished showing, so the overlay goes away when it answers again.
void showRound(Display* dpy, qint64 pid, ShowFigures& figures) {
    const auto pressed = Clock::now();
    pressShowHide(dpy);
    const auto mapped = waitForOverlay(dpy, {MapNotify}, pressed);
    pressShowHide(dpy);
    const auto answered = mapped ? waitForOverlay(dpy, {UnmapNotify, DestroyNotify}, pressed) : std::nullopt;
    for (auto [figure, list] : {std::pair{mapped, &figures.mapped}, std::pair{answered, &figures.answered}}) {
        if (figure)
            list->ms.push_back(*figure);
        else
            ++list->missed;
    }
    lastBusyMoment(pid);
}

// Without --verbose the program prints nothing when its watch starts, so the first application notifies
// until its icon brings the items up; the burst then finds that icon in place.
bool waitUntilWatching(Display* dpy, QProcess& process, DBusConnection* bus) {
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && process.state() == QProcess::Running) {
        notify(bus, appName(0).toUtf8());
        if (waitForOverlay(dpy, {MapNotify}, Clock::now(), 250ms)) return true;
    }
    return false;
}

int measure(Display* dpy, QProcess& process, const QTemporaryDir& dir) {
    const BusConnection bus = connectBus();
    if (!bus) return 1;
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    if (!waitUntilWatching(dpy, process, bus.get())) {
        std::fprintf(stderr,
                     "a watched application's notification never showed the items; program output:\n");
        printOutput(dir);
        return 1;
    }
    const qint64 pid = process.processId();
    lastBusyMoment(pid);
    const Burst burst = notifyAll(pid, bus.get());
    std::printf("cpu_per_notification_ms=%.3f notifications=%d cpu_ms=%.0f wall_s=%.1f%s\n",
                burst.cpuMs / appCount, appCount, burst.cpuMs, burst.seconds,
                burst.settled ? "" : " (still busy at the limit)");
    std::fflush(stdout);
    // The items are up after the burst.
    pressShowHide(dpy);
    lastBusyMoment(pid);
    while (XPending(dpy)) {
        XEvent skipped;
        XNextEvent(dpy, &skipped);
    }
    ShowFigures figures;
    for (int i = 0; i < showRounds; ++i)
        showRound(dpy, pid, figures);
    printLatency("show_to_mapped_ms", figures.mapped, showRounds);
    printLatency("show_to_answering_ms", figures.answered, showRounds);
    return figures.answered.ms.empty() ? 1 : 0;
}

int run(const QString& program) {
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    QTemporaryDir dir;
    if (!dir.isValid() || !installApps(dir.filePath("sysdata/applications"), dir.filePath("icons"))) {
        std::fprintf(stderr, "cannot install the applications in a temporary directory\n");
        return 2;
    }
    QProcessEnvironment environment = privateEnvironment(dir.path());
    environment.insert("XDG_DATA_DIRS", dir.filePath("sysdata"));
    QProcess process;
    if (!startProgram(process, program, dir, environment, watchedSettings())) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return 2;
    }
    const int status = measure(connection.get(), process, dir);
    if (status != 0) printOutput(dir);
    stopProgram(process);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv, run);
}
