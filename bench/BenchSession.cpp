/*
 * Runs a program under test in a private directory and observes it from outside, through its log
 * file, its exit state and the titles of its X windows. A driver enters through benchMain, opens
 * the display, and starts the program with a settings file written beforehand; polling loops then
 * wait for a log text or a shown window while noticing an early end. Key presses and bus messages
 * provoke the reactions to be timed, and the collected delays are sorted into percentiles. The
 * caller keeps the QProcess and the directory, which must outlive the run because the log is
 * reread from there.
 */
#include "BenchSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <string>

namespace bench {

const char* const overlayTitle = "Quillmere pointer items";

namespace {

// Stops inside the open dict element, so whatever is appended becomes further keys until plistTail
// closes the document.
const char* const plistHead = R"(<?xml version="1.0" encoding="UTF-8"?>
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
)";

const char* const plistTail = R"(</dict>
</plist>
)";

// Xlib's default handler ends the process on an error such as BadWindow. With this one, a request
// for a window that has just vanished merely reports failure to its caller. Xlib ignores the
// returned value.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The folder must exist already, since QFile creates none; privateEnvironment makes it. Writing
// zero bytes counts as failure.
bool writeSettings(const QString& configHome, const QByteArray& settings) {
    QFile file(configHome + "/Quillmere.plist");
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(settings) > 0;
}

// Picks an existing sample, without interpolating. With 100 values, 0.5 gives 50 - 1e-9, cut to
// index 49, the 50th value; without the small subtraction it would be the 51st. With 5 values it
// gives index 2, the middle one. The list must be sorted and not empty, as size() - 1 would wrap
// around at zero.
double percentile(const std::vector<double>& sorted, double fraction) {
    const auto rank = size_t(std::max(0.0, fraction * double(sorted.size()) - 1e-9));
    return sorted[std::min(rank, sorted.size() - 1)];
}

// libdbus wants a private connection closed explicitly before its last reference is dropped; unref
// alone is not enough.
void closeBus(DBusConnection* connection) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

bool hasTitle(Display* dpy, Window window, const char* title) {
    char* name = nullptr;
    if (!XFetchName(dpy, window, &name) || !name) return false;
    const bool match = std::string(name) == title;
    XFree(name);
    return match;
}

// IsViewable requires the window and its ancestors to be mapped, so a window that was created with
// the title but not yet shown doesn't count.
bool isShownWithTitle(Display* dpy, Window window, const char* title) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable) return false;
    return hasTitle(dpy, window, title);
}

} // namespace

QByteArray settingsPlist(const char* extraKeys) {
    return QByteArray(plistHead) + extraKeys + plistTail;
}

DisplayConnection openDisplay() {
    DisplayConnection connection(XOpenDisplay(nullptr), XCloseDisplay);
    if (!connection) {
        std::fprintf(stderr, "cannot open the X display\n");
        return connection;
    }
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(ignoreXError);
    return connection;
}

// Starts from the inherited environment so that the session's display and bus settings still reach
// the program. Each XDG folder is named after its variable in lower case, for example
// root/xdg_config_home, and is created here because writeSettings relies on it.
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

bool startProgram(QProcess& process, const QString& program, const QTemporaryDir& dir,
                  const QProcessEnvironment& environment, const QByteArray& settings,
                  const QStringList& arguments) {
    process.setProcessEnvironment(environment);
    // The path comes from the environment handed to the program, so both agree even if the caller
    // has changed it. The file has to be in place before the start.
    if (!settings.isEmpty() && !writeSettings(environment.value("XDG_CONFIG_HOME"), settings)) return false;
    // A file, not a pipe: nobody reads a pipe during the run and a full one would stall the program.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The file is truncated at each start, so a second run in the same directory replaces the
    // earlier log.
    process.setStandardOutputFile(dir.filePath("output.log"));
    process.start(program, arguments);
    // True means only that the process exists, not that it is ready; waitForOutput and
    // waitForWindow cover that.
    return process.waitForStarted(5000);
}

// Takes up to 7 s: 5 s for the program to react to SIGTERM, then 2 s after the kill. An exit with
// code 0 on request stays silent.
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
    // Collects the killed process, so that the QProcess is not destroyed while its child still
    // runs.
    process.waitForFinished(2000);
}

void printOutput(const QTemporaryDir& dir) {
    QFile log(dir.filePath("output.log"));
    if (log.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s", log.readAll().constData());
}

bool hasOverlayTitle(Display* dpy, Window window) {
    return hasTitle(dpy, window, overlayTitle);
}

std::optional<Window> findOverlay(Display* dpy) {
    return findShownWindow(dpy, overlayTitle);
}

// Examines only direct children of the root window. XQueryTree lists them from bottom to top, so
// of several matches the lowest in the stack is returned.
std::optional<Window> findShownWindow(Display* dpy, const char* title) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (isShownWithTitle(dpy, children[i], title)) found = children[i];
    if (children) XFree(children);
    return found;
}

// True is a hint to look again, not proof of an event: it is also returned when ppoll times out or
// is interrupted, and the next call then finds the deadline passed. Nothing is flushed here, so
// requests must be sent before waiting.
bool waitForInput(Display* dpy, Clock::time_point deadline) {
    // Replies read by round trips may have brought events along that the socket no longer signals.
    if (XQLength(dpy) > 0) return true;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
    if (left <= std::chrono::nanoseconds::zero()) return false;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    // The nanosecond part must stay below one second: 2500000000 ns left becomes 2 s and 500000000
    // ns.
    const timespec timeout{time_t(left.count() / 1'000'000'000), long(left.count() % 1'000'000'000)};
    ppoll(&fd, 1, &timeout, nullptr);
    return true;
}

// Takes its own copy, so sorting leaves the caller's samples in order. Missed rounds are counted
// apart and don't enter the percentiles.
void printLatency(const char* name, Latencies latencies, int count) {
    std::sort(latencies.ms.begin(), latencies.ms.end());
    // Both percentile and back() need at least one sample.
    if (latencies.ms.empty()) {
        std::printf("%s median=n/a p90=n/a p99=n/a max=n/a missed=%d n=%d\n", name, latencies.missed, count);
        return;
    }
    const auto& ms = latencies.ms;
    std::printf("%s median=%.3f p90=%.3f p99=%.3f max=%.3f missed=%d n=%d\n", name, percentile(ms, 0.5),
                percentile(ms, 0.9), percentile(ms, 0.99), ms.back(), latencies.missed, count);
}

bool waitForOutput(QProcess& process, const QTemporaryDir& dir, const QByteArray& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    QFile log(dir.filePath("output.log"));
    while (Clock::now() < deadline) {
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains(text)) return true;
        // An open QFile can't be opened again, so without this the next round's open would fail.
        log.close();
        // Serves as the pause between two looks, up to 50 ms, and as the check for an early end.
        if (process.waitForFinished(50)) return false;
    }
    return false;
}

void pressKeys(Display* dpy, std::initializer_list<KeySym> keys) {
    for (const KeySym key : keys)
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, key), True, CurrentTime);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, *it), False, CurrentTime);
    // The fake key events are only queued until now; the flush sends them without waiting for a
    // reply.
    XFlush(dpy);
}

void pressShowHide(Display* dpy) {
    pressKeys(dpy, {XK_Super_L, XK_Shift_L, XK_Up});
}

BusConnection connectBus() {
    DBusError error;
    dbus_error_init(&error);
    BusConnection connection(dbus_bus_get_private(DBUS_BUS_SESSION, &error), closeBus);
    // The message belongs to the error and must be printed before dbus_error_free releases it.
    if (!connection) std::fprintf(stderr, "cannot connect to the session bus: %s\n", error.message);
    dbus_error_free(&error);
    return connection;
}

BusMessage notification(const char* app, const char* summary, const char* body) {
    BusMessage call(dbus_message_new_method_call("org.freedesktop.Notifications",
                                                 "/org/freedesktop/Notifications",
                                                 "org.freedesktop.Notifications", "Notify"),
                    dbus_message_unref);
    // libdbus takes the address of each basic value, for strings the address of the pointer, so
    // the constants need variables.
    const char* icon = "";
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(call.get(), &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
    // Empty arrays still have to be opened and closed to appear in the signature, and each must be
    // closed before args is appended to again.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
    dbus_message_iter_close_container(&args, &actions);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    dbus_message_iter_close_container(&args, &hints);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    return call;
}

int benchMain(int argc, char** argv, int (*run)(const QString& program)) {
    QCoreApplication app(argc, argv);
    // Checked after the application object is made, because that takes argc by reference and may
    // remove options it recognizes.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        return 2;
    }
    return run(QString::fromLocal8Bit(argv[1]));
}

std::optional<Window> startWithOverlay(Display* dpy, QProcess& process, const QString& program,
                                       const QTemporaryDir& dir, const QByteArray& settings,
                                       std::chrono::seconds wait) {
    // The directory is checked first because the environment and log paths are built from it. On
    // success the program keeps running and the caller has to stop it.
    if (!dir.isValid() || !startProgram(process, program, dir, privateEnvironment(dir.path()), settings)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return std::nullopt;
    }
    return waitForWindow(dpy, process, dir, overlayTitle, wait);
}

std::optional<Window> waitForWindow(Display* dpy, QProcess& process, const QTemporaryDir& dir,
                                    const char* title, std::chrono::seconds wait) {
    const auto deadline = Clock::now() + wait;
    while (Clock::now() < deadline) {
        if (auto window = findShownWindow(dpy, title)) return window;
        // An ended program can't show a window any more, so the wait is cut short and reported
        // like a timeout.
        if (process.waitForFinished(50)) break;
    }
    std::fprintf(stderr, "no shown window titled \"%s\" within %lld s; program output:\n", title,
                 static_cast<long long>(wait.count()));
    // Printed before stopping, so the notes from stopProgram follow the program's own output.
    printOutput(dir);
    stopProgram(process);
    return std::nullopt;
}

} // namespace bench
