// Measures how a window of another program follows the pointer: the delay from an injected relative
// motion until the X server reports the window's move and until the moved window is on screen, the
// CPU it takes at a 1000 Hz pointer and the system calls the program makes per pointer event.
#pragma once

#include "BenchSession.h"

#include <QStringList>
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Settings keys (for settingsPlist) that have the items on at launch: setup done, the clock shown, to the
// right of the pointer.
extern const char* const clockBesidePointerKeys;

// Quillmere's clock shows this format (a settings value of clockFormatEnum) instead of the time: its
// shape, and with it the X server's work per move, then stays the same for every program measured.
void showClockAs(const QString& format);

// The title of bench_pointer_reference's window.
extern const char* const referenceTitle;

// Starts Quillmere with the clock beside the pointer (peerTitle empty), or a peer: a command line, run
// as given, whose pointer-following window has that title; waits up to wait for the window.
std::optional<Window> startFollower(Display* dpy, QProcess& process, const QString& command,
                                    const QString& peerTitle, const QTemporaryDir& dir,
                                    std::chrono::seconds wait = std::chrono::seconds(5));

// One relative motion of the pointer, dx pixels across, as a mouse makes it (XTest).
void inject(Display* dpy, int dx);

// Follows the window through the ConfigureNotify events the server sends us.
struct FollowWatch {
    Display* dpy;
    Window window;
    int x = 0, y = 0, width = 0, height = 0;
    long moves = 0;
};

// Starts reading the window's moves and puts the pointer at startX, half-way down the screen (by
// default mid-screen, where the motions never meet an edge), once the window has settled there.
FollowWatch watchWindow(Display* dpy, Window window, std::optional<int> startX = std::nullopt);

// Reads the moves that have arrived.
void readMoves(FollowWatch& watch);

struct FollowLatencies {
    // Until the server reports the move to us.
    Latencies moved;
    // Until the window is drawn at its new place. Without a compositor the server draws the moved
    // window within the move, before the report can reach us, so this is the same as moved. With one
    // it is the compositor's repaint: the first growth of the root window's damage that reaches the
    // window's new place.
    Latencies shown;
};

// One relative motion at a time, each once the previous move is fully handled: that many for the moves
// and, with a compositor, as many again for the pixels. Watching the damage costs the server work on
// every drawing, so the moves are timed without it.
FollowLatencies measureFollow(FollowWatch& watch, int injections);

// The process at the other end of this connection: the X server.
std::optional<pid_t> serverProcess(Display* dpy);

// Whether a compositing manager runs on the display's screen.
bool composited(Display* dpy);

// Shares of one core; negative when a reading was missing.
struct CpuShare {
    double program = -1;
    double server = -1;
    double rateHz = 0;
    long moves = 0;
};

// The pointer moves at 1000 Hz for the given time, 3 pixels a motion, to and fro over span pixels to the
// right of where it is.
CpuShare measureCpuAtPointerRate(FollowWatch& watch, pid_t program, std::optional<pid_t> server,
                                 std::chrono::seconds length, int span = 3);

// Counts the system calls of every thread of the program (with strace) over that many motions, one
// at a time; nullopt when strace cannot attach.
std::optional<double> syscallsPerEvent(FollowWatch& watch, pid_t program, int injections);

// The X server this connection talks to, when it is an Xvfb on this machine.
std::optional<pid_t> findXvfb(Display* dpy);

// The time every thread of the process has spent on a CPU, in seconds. Threads that have ended no
// longer count, so only a difference over a time in which none ends is meaningful.
std::optional<double> cpuSeconds(pid_t pid);

std::string formatPercent(double percent);

// The median of the values known; -1 marks one that is not, and is the answer when none is.
double medianOfKnown(std::vector<double> values);

// "1.00 0.80 0.50": the load averages over 1, 5 and 15 minutes.
std::string loadAverage();

// Takes --rounds N and --peer-title TITLE off the front of args; false at an option it does not know.
bool takeRoundsAndPeer(QStringList& args, int& rounds, QString& peerTitle);

} // namespace bench
