// The delay a click on another window sees while the timer panel holds the keys, against the same click with
// the panel closed ("closed"), and with the panel closed and the keys on a third window ("moved"), so that
// the click moves the keys as a click away does: from a button pressed on the pointer (XTest) to the press
// reaching the window clicked.
// Under openbox (its stock settings), fluxbox and no window manager, each on an X server of its own, on a
// quiet machine and beside 8 busy loops. With the panel open it also counts, as the X server records them
// (RECORD), the requests with a reply that the client passing the press on sent between the press and its
// AllowEvents: each is one that client waited on while the desktop's input was frozen.
#include "BenchSession.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <xcb/xcb.h>

namespace {
using namespace bench;

const char* const panelTitle = "Quillmere Timer";
// Items beside the pointer, and Super+Shift+T for the duration panel.
const char* const panelKeys = R"(<key>hasCompletedOnboarding</key><true/>
<key>cursorAppListActive</key><true/>
<key>cursorAdditionShowClock</key><true/>
<key>clockFormatEnum</key><string>timeShort</string>
<key>setTimerShortcut</key><dict><key>identifier</key><integer>4</integer><key>keyCode</key><integer>17</integer>
<key>modifierFlags</key><integer>1179648</integer><key>acquisitionPolicy</key><integer>0</integer></dict>
)";
constexpr int clicks = 30;
constexpr int busyLoops = 8;
constexpr int grabSettleMs = 150;
constexpr int firstOpenMs = 60000;

// The core requests with a reply.
const std::set<int> answered{
    X_GetWindowAttributes, X_GetGeometry,        X_QueryTree,          X_InternAtom,
    X_GetAtomName,         X_GetProperty,        X_ListProperties,     X_GetSelectionOwner,
    X_GrabPointer,         X_GrabKeyboard,       X_QueryPointer,       X_GetMotionEvents,
    X_TranslateCoords,     X_GetInputFocus,      X_QueryKeymap,        X_QueryFont,
    X_QueryTextExtents,    X_ListFonts,          X_GetImage,           X_AllocColor,
    X_AllocNamedColor,     X_QueryColors,        X_LookupColor,        X_QueryBestSize,
    X_QueryExtension,      X_ListExtensions,     X_GetKeyboardMapping, X_GetKeyboardControl,
    X_GetPointerMapping,   X_GetModifierMapping, X_ListHosts};

// What RECORD saw since the last press: per client, the requests with a reply; and, once a client passed
// the press on, how many that client had sent.
struct Recorded {
    bool pressed = false;
    std::map<XID, std::vector<int>> waits;
    std::vector<int> passedOn;
    // The requests of those, by opcode.
    std::map<int, int> waitedOn;
};

void record(XPointer closure, XRecordInterceptData* data) {
    auto& seen = *reinterpret_cast<Recorded*>(closure);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->data);
    if (data->category == XRecordFromServer && bytes && (bytes[0] & 0x7f) == ButtonPress) {
        seen.pressed = true;
        seen.waits.clear();
    } else if (data->category == XRecordFromClient && bytes && seen.pressed) {
        if (bytes[0] == X_AllowEvents && bytes[1] == ReplayPointer) {
            const std::vector<int>& waited = seen.waits[data->id_base];
            seen.passedOn.push_back(int(waited.size()));
            for (const int opcode : waited)
                ++seen.waitedOn[opcode];
            seen.pressed = false;
        } else if (answered.contains(bytes[0])) {
            seen.waits[data->id_base].push_back(bytes[0]);
        }
    }
    XRecordFreeData(data);
}

// RECORD's two connections: one to make the context, one its data comes on.
class Recorder {
public:
    Recorder()
        : control(XOpenDisplay(nullptr))
        , data(XOpenDisplay(nullptr)) {
        XRecordRange* range = XRecordAllocRange();
        range->core_requests = {1, 127};
        range->device_events = {ButtonPress, ButtonPress};
        XRecordClientSpec clients = XRecordAllClients;
        context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
        XFree(range);
        XSync(control, False);
        XRecordEnableContextAsync(data, context, record, reinterpret_cast<XPointer>(&seen));
    }
    ~Recorder() {
        XRecordDisableContext(control, context);
        XRecordFreeContext(control, context);
        XSync(control, False);
        XCloseDisplay(data);
        XCloseDisplay(control);
    }
    void read() { XRecordProcessReplies(data); }
    Recorded seen;

private:
    Display* control;
    Display* data;
    XRecordContext context = 0;
};

// Nobody holds the left button on the root with Shift, Control, Mod3 and Super together: the panel's grab of
// every combination is not in place.
bool rootButtonFree(xcb_connection_t* other) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    constexpr uint16_t modifiers =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_3 | XCB_MOD_MASK_4;
    xcb_generic_error_t* refused = xcb_request_check(
        other, xcb_grab_button_checked(other, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 1, modifiers));
    if (!refused) xcb_ungrab_button(other, 1, root, modifiers);
    std::free(refused);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    return !refused;
}

bool focusedOn(Display* dpy, Window window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return focus == window;
}

template <typename Check> bool waitUntil(Check check, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (check()) return true;
        QThread::msleep(10);
    }
    return false;
}

void clickAt(Display* dpy, QPoint at) {
    XTestFakeMotionEvent(dpy, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
}

QPoint centreOf(Display* dpy, Window window) {
    XWindowAttributes attributes;
    Window child = 0;
    QPoint centre;
    XGetWindowAttributes(dpy, window, &attributes);
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), attributes.width / 2, attributes.height / 2,
                          &centre.rx(), &centre.ry(), &child);
    return centre;
}

void drain(Display* dpy) {
    while (XPending(dpy)) {
        XEvent skipped;
        XNextEvent(dpy, &skipped);
    }
}

// The panel shown, holding the keys, and its grab in place: opened by its hot key, or given the keys back
// by a click into it.
bool panelHoldsTheKeys(Display* dpy, xcb_connection_t* other) {
    std::optional<Window> panel = findShownWindow(dpy, panelTitle);
    if (!panel) {
        // The program's first open has been seen to take over 6 s beside the busy loops: pressed again
        // meanwhile, the hot key would open the panel and close it at once, and hand the keys back.
        pressKeys(dpy, {XK_Super_L, XK_Shift_L, XK_t});
        if (!waitUntil([&] { return (panel = findShownWindow(dpy, panelTitle)).has_value(); }, firstOpenMs)) {
            std::fprintf(stderr, "the case was not made: the panel did not open\n");
            return false;
        }
    } else if (!focusedOn(dpy, *panel)) {
        clickAt(dpy, centreOf(dpy, *panel));
    }
    // The check of the grab is a grab of a combination itself: made before the panel's grab of that
    // combination, it would take it from the panel for the whole hold. It waits until the panel's grab is
    // in place, as a user's click away comes well after the click in; so does the click measured, which
    // would otherwise wait behind the grab's requests.
    if (waitUntil([&] { return focusedOn(dpy, *panel); })) QThread::msleep(grabSettleMs);
    if (waitUntil([&] { return focusedOn(dpy, *panel) && !rootButtonFree(other); })) return true;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    std::fprintf(stderr, "the case was not made: panel 0x%lx, focus on 0x%lx, clicks %s\n", *panel, focus,
                 rootButtonFree(other) ? "free" : "held");
    return false;
}

// The time from the press to its arrival in the window, each click preceded by what makes the case.
// How many times the case could not be made (the panel not shown with the keys and its grab in place).
int unprepared = 0;

Latencies measure(Display* dpy, Window window, const std::function<bool()>& prepare, Recorder& recorder) {
    unprepared = 0;
    // Where the window manager placed it, a little inside.
    QPoint target;
    Window child = 0;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 40, 40, &target.rx(), &target.ry(), &child);
    Latencies latencies;
    for (int i = 0; i < clicks; ++i) {
        if (!prepare()) {
            ++unprepared;
            continue;
        }
        XTestFakeMotionEvent(dpy, -1, target.x(), target.y(), CurrentTime);
        XSync(dpy, False);
        drain(dpy);
        recorder.read();
        const auto start = Clock::now();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        bool arrived = false;
        while (!arrived && waitForInput(dpy, start + std::chrono::seconds(2))) {
            while (!arrived && XPending(dpy)) {
                XEvent event;
                XNextEvent(dpy, &event);
                arrived = event.type == ButtonPress && event.xbutton.window == window;
            }
        }
        if (arrived)
            latencies.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        else
            ++latencies.missed;
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
        QThread::msleep(40);
        recorder.read();
    }
    return latencies;
}

// An X server of its own for one case, torn down with it.
class Server {
public:
    Server() {
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1440x900x24", "-nolisten", "tcp"});
        xvfb.waitForStarted();
        for (int waited = 0; waited < 10000 && !xvfb.canReadLine(); waited += 20)
            xvfb.waitForReadyRead(20);
        name = ":" + xvfb.readLine().trimmed();
        qputenv("DISPLAY", name);
    }
    ~Server() {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    bool ok() const { return name.size() > 1; }

private:
    QProcess xvfb;
    QByteArray name;
};

bool startWindowManager(QProcess& manager, const QString& name, const QString& home) {
    if (name == "none") return true;
    QProcessEnvironment environment = privateEnvironment(home);
    environment.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    manager.setProcessEnvironment(environment);
    manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager.setStandardOutputFile(QProcess::nullDevice());
    manager.start(name, {});
    return manager.waitForStarted() && waitUntil([] {
               QProcess xprop;
               xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
               return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
           });
}

Window openWindow(Display* dpy, const char* title, int x) {
    const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, 100, 500, 400, 0, 0, 0xffffff);
    XStoreName(dpy, window, title);
    XSelectInput(dpy, window, ButtonPressMask);
    // Asked again while it stays unmapped: a window manager just started has been seen to drop the first.
    for (int tries = 0; tries < 50; ++tries) {
        XMapWindow(dpy, window);
        XSync(dpy, False);
        XWindowAttributes attributes;
        if (waitUntil(
                [&] {
                    return XGetWindowAttributes(dpy, window, &attributes) &&
                           attributes.map_state == IsViewable;
                },
                200))
            break;
    }
    return window;
}

void printCase(const char* manager, bool busy, const char* panel, const Latencies& latencies,
               const std::vector<int>& waits, const std::map<int, int>& opcodes = {}) {
    std::vector<double> ms = latencies.ms;
    std::sort(ms.begin(), ms.end());
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    const double worst = ms.empty() ? 0 : ms.back();
    std::printf("%-8s %-6s %-7s median %7.2f ms  worst %7.2f ms  (%zu clicks, %d lost, %d not made)", manager,
                busy ? "busy" : "quiet", panel, median, worst, ms.size(), latencies.missed, unprepared);
    if (!waits.empty())
        std::printf("  requests waited on per press: most %d, in all %d",
                    *std::max_element(waits.begin(), waits.end()),
                    int(std::accumulate(waits.begin(), waits.end(), 0)));
    for (const auto& [opcode, count] : opcodes)
        std::printf(" [opcode %d: %d]", opcode, count);
    std::printf("\n");
    std::fflush(stdout);
}

bool runCase(const QString& program, const char* manager, bool busy) {
    Server server;
    if (!server.ok()) return false;
    QTemporaryDir dir;
    QProcess windowManager;
    if (!startWindowManager(windowManager, manager, dir.filePath("wm"))) {
        std::fprintf(stderr, "%s did not start\n", manager);
        return false;
    }
    const DisplayConnection connection = openDisplay();
    if (!connection) return false;
    Display* dpy = connection.get();
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const Window window = openWindow(dpy, "Target", 100);
    const Window elsewhere = openWindow(dpy, "Elsewhere", 800);
    // The timers turned on.
    QDir().mkpath(dir.filePath("xdg_config_home/Quillmere"));
    QFile conf(dir.filePath("xdg_config_home/Quillmere/Quillmere.conf"));
    if (!conf.open(QIODevice::WriteOnly) ||
        conf.write("[analytics]\nflagOverrides\\timer-feature=true\n") < 0)
        return false;
    conf.close();
    QProcess process;
    if (!startWithOverlay(dpy, process, program, dir, settingsPlist(panelKeys), std::chrono::seconds(15)))
        return false;
    std::vector<std::unique_ptr<QProcess>> loops;
    for (int i = 0; busy && i < busyLoops; ++i) {
        loops.push_back(std::make_unique<QProcess>());
        loops.back()->start("sh", {"-c", "while :; do :; done"});
    }
    Recorder recorder;
    const auto closed = [&] {
        if (const auto panel = findShownWindow(dpy, panelTitle)) pressKeys(dpy, {XK_Escape});
        return waitUntil([&] { return !findShownWindow(dpy, panelTitle) && rootButtonFree(other); });
    };
    printCase(manager, busy, "closed", measure(dpy, window, closed, recorder), {});
    // The keys on another window, so that the click moves them as a click away does: what a click that
    // moves the keys costs the desktop anyway. Without a window manager a click moves no keys.
    const auto closedElsewhere = [&] {
        if (!closed()) return false;
        clickAt(dpy, centreOf(dpy, elsewhere));
        if (!waitUntil([&] { return focusedOn(dpy, elsewhere); })) return false;
        QThread::msleep(grabSettleMs);
        return true;
    };
    if (std::strcmp(manager, "none") != 0)
        printCase(manager, busy, "moved", measure(dpy, window, closedElsewhere, recorder), {});
    recorder.seen.passedOn.clear();
    recorder.seen.waitedOn.clear();
    const Latencies open = measure(
        dpy, window, [&] { return panelHoldsTheKeys(dpy, other); }, recorder);
    printCase(manager, busy, "open", open, recorder.seen.passedOn, recorder.seen.waitedOn);
    for (auto& loop : loops)
        loop->kill();
    for (auto& loop : loops)
        loop->waitForFinished();
    stopProgram(process);
    xcb_disconnect(other);
    windowManager.terminate();
    windowManager.waitForFinished(5000);
    return true;
}

int run(const QString& program) {
    for (const char* manager : {"openbox", "fluxbox", "none"}) {
        if (std::strcmp(manager, "none") != 0 && QStandardPaths::findExecutable(manager).isEmpty()) {
            std::printf("%s is not installed\n", manager);
            continue;
        }
        for (const bool busy : {false, true})
            if (!runCase(program, manager, busy)) return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv, run);
}
