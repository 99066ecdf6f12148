// The locate-pointer spotlight as a person meets it: its window in a process of its own, started with a
// private settings file, and the real pointer moved on the X server every 8 ms, as by a 125 Hz mouse.
// Times each move until the window's next whole repaint has reached the X server ("drawn") and, with a
// compositing manager, until the compositor has put it on the screen ("on screen"). Quillmere has no
// way to open the spotlight (its shortcut is stored, never registered), so this program starts a copy
// of itself that opens it with Quillmere's own classes, set up as Quillmere sets itself up. Run inside
// scripts/session; --rounds N opens a new spotlight in a new process N times.
#include "BenchSession.h"
#include "PointerFollow.h"
#include "overlay/QMWindow.h"
#include "overlay/QMWindowController.h"
#include "platform/common/QtEventLoop.h"
#include "settings/AppConfig.h"

#include <QApplication>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

using namespace bench;
using namespace std::chrono_literals;

const char* const windowRole = "--spotlight-window";

constexpr auto movePeriod = 8ms;
// The opening phase lasts 0.3 s; the pulse after it never ends, so every move is timed with it running.
constexpr auto openingOver = 1s;
constexpr int warmUpMoves = 50;
constexpr int countedMoves = 600;
constexpr auto moveTimeout = 200ms;
// Below the server's acceleration threshold, so the pointer stays within 3 pixels of where it opened.
constexpr int moveStep = 3;

// Ends the spotlight's process once its window is hidden: by Escape, a click or a move too far.
class QuitWhenHidden : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) QCoreApplication::quit();
        return false;
    }
};

// The spotlight's process, started as Quillmere starts: Qt's own event loop, the desktop's scale, the
// settings file read.
int showSpotlight(int argc, char** argv) {
    const auto app = makeApplication<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    AppConfig::shared().loadSettings();
    QMWindowController controller;
    QuitWhenHidden quit;
    controller.window()->installEventFilter(&quit);
    if (!controller.showWindow()) {
        std::fprintf(stderr, "no screen under the pointer\n");
        return 1;
    }
    return QApplication::exec();
}

struct Move {
    Clock::time_point sent;
    bool counted;
};

// One opened spotlight and the moves made over it. A move repaints the whole window (the blur's centre
// moves with it); a pulse frame repaints only the lens, so the two are told apart by their size.
struct Round {
    Display* dpy;
    Window window;
    XRectangle frame{};
    int damageEvents = 0;
    Damage windowDamage = 0;
    // Only with a compositing manager: what it draws on the root window.
    Damage rootDamage = 0;
    std::deque<Move> awaitingDrawn{};
    std::deque<Move> awaitingShown{};
    Latencies drawn{};
    Latencies shown{};
    // Counted moves made while an earlier one was not drawn yet: the repaint that lands next settles them
    // all, so for these the figure may be short by up to one repaint.
    int overlapped = 0;
    bool closed = false;
};

bool covers(const XRectangle& area, const XRectangle& target) {
    return area.x <= target.x && area.y <= target.y && area.x + area.width >= target.x + target.width &&
           area.y + area.height >= target.y + target.height;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void settle(std::deque<Move>& moves, Latencies& into, Clock::time_point at) {
    for (const Move& move : moves)
        if (move.counted) into.ms.push_back(msBetween(move.sent, at));
    moves.clear();
}

void handle(Round& round, const XEvent& event) {
    if (event.type == UnmapNotify && event.xunmap.window == round.window) round.closed = true;
    if (event.type != round.damageEvents + XDamageNotify) return;
    const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
    const auto now = Clock::now();
    if (notify.damage == round.windowDamage &&
        covers(notify.area, {0, 0, round.frame.width, round.frame.height})) {
        if (round.rootDamage)
            round.awaitingShown.insert(round.awaitingShown.end(), round.awaitingDrawn.begin(),
                                       round.awaitingDrawn.end());
        settle(round.awaitingDrawn, round.drawn, now);
    } else if (notify.damage == round.rootDamage && covers(notify.area, round.frame)) {
        settle(round.awaitingShown, round.shown, now);
    }
}

// A move not drawn within the time-out counts as missed, on screen too.
void expire(std::deque<Move>& moves, Latencies& into, Latencies* alsoInto) {
    const auto oldest = Clock::now() - moveTimeout;
    while (!moves.empty() && moves.front().sent < oldest) {
        into.missed += moves.front().counted;
        if (alsoInto) alsoInto->missed += moves.front().counted;
        moves.pop_front();
    }
}

// Reads and times what arrives until then.
void readUntil(Round& round, Clock::time_point until) {
    for (;;) {
        while (XPending(round.dpy) > 0) {
            XEvent event;
            XNextEvent(round.dpy, &event);
            handle(round, event);
        }
        expire(round.awaitingDrawn, round.drawn, round.rootDamage ? &round.shown : nullptr);
        expire(round.awaitingShown, round.shown, nullptr);
        if (Clock::now() >= until || !waitForInput(round.dpy, until)) return;
    }
}

bool watchDamage(Round& round) {
    int errorBase = 0;
    if (!XDamageQueryExtension(round.dpy, &round.damageEvents, &errorBase)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return false;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(round.dpy, round.window, &attributes)) return false;
    round.frame = {short(attributes.x), short(attributes.y), static_cast<unsigned short>(attributes.width),
                   static_cast<unsigned short>(attributes.height)};
    XSelectInput(round.dpy, round.window, StructureNotifyMask);
    // Every drawing is reported as it happens, with nothing to subtract between moves.
    round.windowDamage = XDamageCreate(round.dpy, round.window, XDamageReportRawRectangles);
    if (composited(round.dpy))
        round.rootDamage = XDamageCreate(round.dpy, DefaultRootWindow(round.dpy), XDamageReportRawRectangles);
    XSync(round.dpy, False);
    return true;
}

// Moves to and fro on an absolute schedule, whether or not the last move has been drawn, as a mouse does.
void moveOverSpotlight(Round& round) {
    const auto start = Clock::now();
    for (int i = 0; i < warmUpMoves + countedMoves && !round.closed; ++i) {
        readUntil(round, start + i * movePeriod);
        inject(round.dpy, i % 2 == 0 ? moveStep : -moveStep);
        const bool counted = i >= warmUpMoves;
        round.overlapped += counted && !round.awaitingDrawn.empty();
        round.awaitingDrawn.push_back({Clock::now(), counted});
    }
    readUntil(round, Clock::now() + moveTimeout + 10ms);
}

void closeSpotlight(Round& round, QProcess& process, const QTemporaryDir& dir) {
    if (!round.closed) {
        pressKeys(round.dpy, {XK_Escape});
        const auto deadline = Clock::now() + 2s;
        while (!round.closed && Clock::now() < deadline)
            readUntil(round, std::min(deadline, Clock::now() + 50ms));
        if (!round.closed) std::fprintf(stderr, "note: Escape did not close the spotlight\n");
    }
    XDamageDestroy(round.dpy, round.windowDamage);
    if (round.rootDamage) XDamageDestroy(round.dpy, round.rootDamage);
    XSync(round.dpy, False);
    if (!process.waitForFinished(5000) || process.exitCode() != 0) {
        std::fprintf(stderr, "note: the spotlight's process did not end cleanly; its output:\n");
        printOutput(dir);
        stopProgram(process);
    }
}

bool measureRound(Display* dpy, int number) {
    // The spotlight opens on the screen under the pointer, centred on it.
    Screen* screen = DefaultScreenOfDisplay(dpy);
    XWarpPointer(dpy, None, RootWindowOfScreen(screen), 0, 0, 0, 0, screen->width / 2, screen->height / 2);
    XSync(dpy, False);
    const std::string loadBefore = loadAverage();
    QTemporaryDir dir;
    QProcess process;
    if (!dir.isValid() || !startProgram(process, QCoreApplication::applicationFilePath(), dir,
                                        privateEnvironment(dir.path()), settingsPlist(""), {windowRole})) {
        std::fprintf(stderr, "cannot start the spotlight's process\n");
        return false;
    }
    const auto window = waitForWindow(dpy, process, dir, QMWindow::title);
    if (!window) return false;
    Round round{dpy, *window};
    if (!watchDamage(round)) {
        stopProgram(process);
        return false;
    }
    readUntil(round, Clock::now() + openingOver);
    moveOverSpotlight(round);
    const bool closedEarly = round.closed;
    closeSpotlight(round, process, dir);
    if (closedEarly) std::fprintf(stderr, "the spotlight closed while the pointer moved\n");
    std::printf("round %d: load before %s, after %s; moves made before the last was drawn: %d\n", number,
                loadBefore.c_str(), loadAverage().c_str(), round.overlapped);
    printLatency("  drawn_ms", round.drawn, countedMoves);
    if (round.rootDamage) printLatency("  on_screen_ms", round.shown, countedMoves);
    std::fflush(stdout);
    return !closedEarly;
}

int measure(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int rounds = 1;
    if (!args.isEmpty() && (args.size() != 2 || args[0] != "--rounds" || (rounds = args[1].toInt()) < 1)) {
        std::fprintf(
            stderr,
            "usage: %s [--rounds N]\n"
            "Opens the spotlight in a process of its own (Quillmere has no way to open it) and times "
            "pointer moves over it.\n",
            argv[0]);
        return 2;
    }
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    Display* dpy = connection.get();
    std::printf("spotlight over %dx%d, compositor %s, %d moves of %d px every %lld ms after %d to warm up\n",
                DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)),
                composited(dpy) ? "on" : "off", countedMoves, moveStep,
                static_cast<long long>(movePeriod.count()), warmUpMoves);
    for (int number = 1; number <= rounds; ++number)
        if (!measureRound(dpy, number)) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], windowRole) == 0) return showSpotlight(argc, argv);
    return measure(argc, argv);
}
