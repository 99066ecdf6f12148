// Delay from a global shortcut pressed on the keyboard (XTest) to its command's effect: the default
// show/hide shortcut, Super+Shift+Up, closes the overlay window or brings a new one up.
#include "BenchSession.h"

#include <QThread>
#include <X11/Xlib.h>
#include <cstdio>

namespace {
using namespace bench;

const char* const hotKeyKeys = R"(<key>hasCompletedOnboarding</key><true/>
<key>cursorAppListActive</key><true/>
<key>cursorAdditionShowClock</key><true/>
<key>clockFormatEnum</key><string>timeShort</string>
)";

// Waits for the overlay to appear (shown = false before) or go away (shown = true before).
bool waitForToggle(Display* dpy, bool shown, Clock::time_point deadline) {
    while (waitForInput(dpy, deadline)) {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (!shown && event.type == MapNotify && hasOverlayTitle(dpy, event.xmap.window)) return true;
            if (shown && (event.type == UnmapNotify || event.type == DestroyNotify)) return true;
        }
    }
    return false;
}

Latencies measure(Display* dpy, int presses) {
    Latencies latencies;
    bool shown = true;
    for (int i = 0; i < presses; ++i) {
        const auto start = Clock::now();
        pressShowHide(dpy);
        if (waitForToggle(dpy, shown, start + std::chrono::seconds(2))) {
            latencies.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            shown = !shown;
        } else {
            ++latencies.missed;
        }
        // Lets the overlay settle (a new one places itself on the next turn of its event loop).
        QThread::msleep(60);
        while (XPending(dpy)) {
            XEvent skipped;
            XNextEvent(dpy, &skipped);
        }
    }
    return latencies;
}

int run(const QString& program) {
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    Display* dpy = connection.get();
    QTemporaryDir dir;
    QProcess process;
    if (!startWithOverlay(dpy, process, program, dir, settingsPlist(hotKeyKeys))) return 1;
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    constexpr int warmUp = 4;
    measure(dpy, warmUp);
    constexpr int presses = 100;
    printLatency("hotkey_to_effect_ms", measure(dpy, presses), presses);
    stopProgram(process);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv, run);
}
