// How soon a watched app's notification puts its icon beside the pointer: the delay from a Notify call
// on the session bus to the map of the overlay window. Bringing the app forward closes the overlay
// again before the next call. Run inside scripts/session with the built program as the only argument.
#include "BenchSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dbus/dbus.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int warmupRounds = 5;
constexpr int measuredRounds = 100;
constexpr auto stepTimeout = 2s;
constexpr auto startTimeout = 10s;

// Setup done and the items off, so that only a notification of the watched app "Chat" shows them.
const char* const chatKeys = R"(	<key>hasCompletedOnboarding</key><true/>
	<key>cursorAppListActive</key><false/>
	<key>cursorAppList</key><array><dict><key>bundleID</key><string>org.example.Chat</string><key>displayName</key><string>Chat</string></dict></array>
)";

// Chat as an installed application whose windows have the class ChatWindow, with a red icon.
bool installChat(const QString& root) {
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    const QString applications = root + "/data/applications";
    QFile entry(applications + "/org.example.Chat.desktop");
    return icon.save(root + "/chat.png") && QDir().mkpath(applications) && entry.open(QIODevice::WriteOnly) &&
           entry.write("[Desktop Entry]\nType=Application\nName=Chat\nStartupWMClass=ChatWindow\nIcon=" +
                       (root + "/chat.png").toUtf8() + "\n") > 0;
}

// The two application windows, owned by a connection of their own as an application's would be.
struct AppWindows {
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection{nullptr, xcb_disconnect};
    xcb_window_t chat = 0, other = 0;
};

xcb_window_t createWindow(xcb_connection_t* connection, const QByteArray& instance,
                          const QByteArray& windowClass) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t background = screen->white_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    const QByteArray classProperty = instance + '\0' + windowClass + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(classProperty.size()), classProperty.constData());
    xcb_map_window(connection, window);
    return window;
}

std::optional<AppWindows> createAppWindows() {
    AppWindows windows;
    windows.connection.reset(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(windows.connection.get())) return std::nullopt;
    windows.chat = createWindow(windows.connection.get(), "chatwindow", "ChatWindow");
    windows.other = createWindow(windows.connection.get(), "otherwindow", "OtherWindow");
    xcb_flush(windows.connection.get());
    return windows;
}

// What the root window tells about the desktop, kept current from the events of its children.
struct Desktop {
    Display* dpy;
    Window root;
    Atom activeWindowAtom, clientListAtom;
    Window active = None;
    std::vector<Window> clients{};
    std::optional<Window> overlay{};
    Clock::time_point overlayMappedAt{};
};

std::vector<Window> rootWindows(const Desktop& desktop, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(desktop.dpy, desktop.root, property, 0, 1024, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        format == 32 && data) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data) XFree(data);
    return windows;
}

void readRootProperties(Desktop& desktop) {
    const auto active = rootWindows(desktop, desktop.activeWindowAtom);
    desktop.active = active.empty() ? None : active.front();
    desktop.clients = rootWindows(desktop, desktop.clientListAtom);
}

void handle(Desktop& desktop, const XEvent& event, Clock::time_point at) {
    if (event.type == MapNotify && hasOverlayTitle(desktop.dpy, event.xmap.window)) {
        desktop.overlay = event.xmap.window;
        desktop.overlayMappedAt = at;
    } else if ((event.type == UnmapNotify && desktop.overlay == event.xunmap.window) ||
               (event.type == DestroyNotify && desktop.overlay == event.xdestroywindow.window)) {
        desktop.overlay.reset();
    } else if (event.type == PropertyNotify && (event.xproperty.atom == desktop.activeWindowAtom ||
                                                event.xproperty.atom == desktop.clientListAtom)) {
        readRootProperties(desktop);
    }
}

void readEvents(Desktop& desktop) {
    while (XPending(desktop.dpy) > 0) {
        XEvent event;
        XNextEvent(desktop.dpy, &event);
        handle(desktop, event, Clock::now());
    }
}

bool waitUntil(Desktop& desktop, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + stepTimeout;
    readEvents(desktop);
    while (!done()) {
        if (!waitForInput(desktop.dpy, deadline)) return false;
        readEvents(desktop);
    }
    return true;
}

Desktop watchDesktop(Display* dpy) {
    Desktop desktop{dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False),
                    XInternAtom(dpy, "_NET_CLIENT_LIST", False)};
    XSelectInput(dpy, desktop.root, SubstructureNotifyMask | PropertyChangeMask);
    readRootProperties(desktop);
    return desktop;
}

bool isManaged(const Desktop& desktop, Window window) {
    return std::find(desktop.clients.begin(), desktop.clients.end(), window) != desktop.clients.end();
}

// Source 2 is a pager's request, which the window manager grants without focus-stealing checks.
bool activate(Desktop& desktop, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = desktop.activeWindowAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(desktop.dpy, desktop.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(desktop.dpy);
    return waitUntil(desktop, [&] { return desktop.active == window; });
}

// Notify("Chat", 0, "", "Lunch?", "At noon", [], {}, -1), as an application posts it.
BusMessage chatNotification() {
    return notification("Chat", "Lunch?", "At noon");
}

struct Misses {
    int activations = 0, closes = 0;
};

// One round: Other in front, a notification from Chat, then Chat in front to close the overlay.
std::optional<double> playRound(Desktop& desktop, const AppWindows& windows, DBusConnection* bus,
                                Misses& misses) {
    misses.activations += !activate(desktop, windows.other);
    const BusMessage call = chatNotification();
    const auto sent = Clock::now();
    dbus_connection_send(bus, call.get(), nullptr);
    dbus_connection_flush(bus);
    const bool shown = waitUntil(desktop, [&] { return desktop.overlay && desktop.overlayMappedAt >= sent; });
    std::optional<double> ms;
    if (shown) ms = std::chrono::duration<double, std::milli>(desktop.overlayMappedAt - sent).count();
    misses.activations += !activate(desktop, windows.chat);
    misses.closes += !waitUntil(desktop, [&] { return !desktop.overlay; });
    return ms;
}

Latencies measure(Desktop& desktop, const AppWindows& windows, DBusConnection* bus, Misses& misses) {
    Misses warmupMisses;
    for (int i = 0; i < warmupRounds; ++i)
        playRound(desktop, windows, bus, warmupMisses);
    Latencies latencies;
    for (int i = 0; i < measuredRounds; ++i) {
        if (const auto ms = playRound(desktop, windows, bus, misses))
            latencies.ms.push_back(*ms);
        else
            ++latencies.missed;
    }
    return latencies;
}

void printMisses(const Misses& misses) {
    if (misses.activations > 0)
        std::fprintf(stderr, "note: %d activations not reported within 2 s\n", misses.activations);
    if (misses.closes > 0)
        std::fprintf(stderr, "note: %d overlays not closed within 2 s of Chat's activation\n", misses.closes);
}

// Fails with a message when the windows never become managed or the overlay never appears.
int measureWithWindows(Display* dpy, DBusConnection* bus) {
    Desktop desktop = watchDesktop(dpy);
    const auto windows = createAppWindows();
    if (!windows) {
        std::fprintf(stderr, "cannot create the application windows\n");
        return 1;
    }
    if (!waitUntil(desktop,
                   [&] { return isManaged(desktop, windows->chat) && isManaged(desktop, windows->other); })) {
        std::fprintf(stderr, "the window manager did not manage the application windows within 2 s\n");
        return 1;
    }
    Misses misses;
    const Latencies latencies = measure(desktop, *windows, bus, misses);
    printLatency("notify_to_icon_ms", latencies, measuredRounds);
    printMisses(misses);
    if (!latencies.ms.empty()) return 0;
    std::fprintf(stderr, "no window titled \"%s\" was mapped after any notification\n", overlayTitle);
    return 1;
}

int runStarted(Display* dpy, QProcess& process, const QTemporaryDir& dir) {
    // The one line of the watch's own category that the environment turns on (see run()).
    if (!waitForOutput(process, dir, "Installing AX Runloop")) {
        std::fprintf(stderr, "the program never started watching notifications; its output:\n");
        printOutput(dir);
        return 1;
    }
    const BusConnection bus = connectBus();
    if (!bus) return 1;
    const int status = measureWithWindows(dpy, bus.get());
    if (status != 0) printOutput(dir);
    return status;
}

int run(const QString& program) {
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    QTemporaryDir dir;
    if (!dir.isValid() || !installChat(dir.path())) {
        std::fprintf(stderr, "cannot install the Chat application in a temporary directory\n");
        return 2;
    }
    QProcessEnvironment environment = privateEnvironment(dir.path());
    // The program as a user runs it, but with the notification watch saying when it is in place.
    environment.insert("QT_LOGGING_RULES", "com.quillmere.app.AXManager.info=true");
    environment.insert("XDG_DATA_HOME", dir.filePath("data"));
    QProcess process;
    if (!startProgram(process, program, dir, environment, settingsPlist(chatKeys))) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return 2;
    }
    const int status = runStarted(connection.get(), process, dir);
    stopProgram(process);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv, run);
}
