// What the benchmark drivers share: starting the program with private settings inside scripts/session,
// finding its overlay window, waiting on the X connection and printing latency figures.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <dbus/dbus.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// Xlib's names without Xlib's macros, which would break Qt headers included after this one.
typedef struct _XDisplay Display;
typedef unsigned long Window;
typedef unsigned long KeySym;

namespace bench {

using Clock = std::chrono::steady_clock;

extern const char* const overlayTitle;

// A settings file with the keys the program requires, followed by extraKeys (plist <key>/value lines).
QByteArray settingsPlist(const char* extraKeys);

using DisplayConnection = std::unique_ptr<Display, int (*)(Display*)>;

// Says so when there is no display. Windows come and go while we look at them, so X errors are ignored.
DisplayConnection openDisplay();

// Everything the program might write stays inside the temporary directory.
QProcessEnvironment privateEnvironment(const QString& root);

// Writes the settings, unless empty, into the environment's XDG_CONFIG_HOME; the output goes to
// output.log in dir.
bool startProgram(QProcess& process, const QString& program, const QTemporaryDir& dir,
                  const QProcessEnvironment& environment, const QByteArray& settings,
                  const QStringList& arguments = {});

void stopProgram(QProcess& process);
void printOutput(const QTemporaryDir& dir);

// Starts the program and waits up to wait for its overlay window; on failure says why on standard error
// (with the program's output) and stops it.
std::optional<Window> startWithOverlay(Display* dpy, QProcess& process, const QString& program,
                                       const QTemporaryDir& dir, const QByteArray& settings,
                                       std::chrono::seconds wait = std::chrono::seconds(5));

// Waits up to wait for the started program's shown top-level window with that title; on failure as above.
std::optional<Window> waitForWindow(Display* dpy, QProcess& process, const QTemporaryDir& dir,
                                    const char* title, std::chrono::seconds wait = std::chrono::seconds(5));

bool hasOverlayTitle(Display* dpy, Window window);
std::optional<Window> findOverlay(Display* dpy);
std::optional<Window> findShownWindow(Display* dpy, const char* title);

// Returns at once when events are queued; false once the deadline has passed.
bool waitForInput(Display* dpy, Clock::time_point deadline);

struct Latencies {
    std::vector<double> ms;
    int missed = 0;
};

void printLatency(const char* name, Latencies latencies, int count);

// Waits up to 10 s for text in the program's output; false when it ended or the time is up.
bool waitForOutput(QProcess& process, const QTemporaryDir& dir, const QByteArray& text);

// Presses the keys in order on the keyboard (XTest), then releases them in reverse.
void pressKeys(Display* dpy, std::initializer_list<KeySym> keys);

// Presses and releases Super+Shift+Up, the default show/hide shortcut.
void pressShowHide(Display* dpy);

using BusConnection = std::unique_ptr<DBusConnection, void (*)(DBusConnection*)>;
using BusMessage = std::unique_ptr<DBusMessage, void (*)(DBusMessage*)>;

// A private connection to the session bus; says why when there is none.
BusConnection connectBus();
// Notify(app, 0, "", summary, body, [], {}, -1), as an application posts it.
BusMessage notification(const char* app, const char* summary, const char* body);

// Runs run(PROGRAM) under a QCoreApplication after checking the command line.
int benchMain(int argc, char** argv, int (*run)(const QString& program));

} // namespace bench
