// What following the pointer costs where the screen's right edge cuts the items, against the same sweep
// mid-screen: the pointer goes to and fro over 120 pixels at 1000 Hz, from x = width - 140 at the edge
// and from the middle otherwise, and the program's and the X server's CPU are read over each sweep. The
// two places take turns, the first alternating by round, and the ratio is the median of the rounds'
// own. A peer is measured the same way with --peer-title. Run inside scripts/session
// (QUILLMERE_SESSION_COMPOSITOR=off for a desktop without a compositor):
//   bench_edge_sweep [--rounds N] [--peer-title TITLE] PROGRAM
#include "BenchSession.h"
#include "PointerFollow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int defaultRounds = 5;
constexpr int span = 120;
constexpr int edgeDistance = 140;
constexpr auto warmup = 1s;
constexpr auto sweepLength = 3s;

struct Place {
    const char* name;
    int startX;
    std::vector<double> program, server, total;
};

double sum(const CpuShare& cpu) {
    return cpu.program < 0 || cpu.server < 0 ? -1 : cpu.program + cpu.server;
}

void sweep(Display* dpy, Window window, pid_t pid, std::optional<pid_t> server, int round, Place& place) {
    FollowWatch watch = watchWindow(dpy, window, place.startX);
    measureCpuAtPointerRate(watch, pid, server, warmup, span);
    const CpuShare cpu = measureCpuAtPointerRate(watch, pid, server, sweepLength, span);
    place.program.push_back(cpu.program);
    place.server.push_back(cpu.server);
    place.total.push_back(sum(cpu));
    std::printf("round %d %-6s x=%d..%d cpu_program=%s cpu_xserver=%s total=%s rate_hz=%.0f moves=%ld\n",
                round, place.name, place.startX, place.startX + span, formatPercent(cpu.program).c_str(),
                formatPercent(cpu.server).c_str(), formatPercent(sum(cpu)).c_str(), cpu.rateHz, cpu.moves);
    std::fflush(stdout);
}

int run(const QString& program, const QString& peerTitle, int rounds) {
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    Display* dpy = connection.get();
    const int width = DefaultScreenOfDisplay(dpy)->width;
    Place places[] = {{"middle", width / 2 - span / 2, {}, {}, {}},
                      {"edge", width - edgeDistance, {}, {}, {}}};
    const auto server = findXvfb(dpy);
    if (!server) std::fprintf(stderr, "note: no Xvfb process found for DISPLAY\n");
    std::printf("compositor=%s rounds=%d load_average_start=%s\n", composited(dpy) ? "on" : "off", rounds,
                loadAverage().c_str());
    QTemporaryDir dir;
    QProcess process;
    const auto window = startFollower(dpy, process, program, peerTitle, dir);
    if (!window) return 1;
    const pid_t pid = pid_t(process.processId());
    for (int round = 1; round <= rounds; ++round)
        for (int turn = 0; turn < 2; ++turn)
            sweep(dpy, *window, pid, server, round, places[(round + turn) % 2]);
    stopProgram(process);
    std::vector<double> ratios;
    for (size_t i = 0; i < places[0].total.size() && i < places[1].total.size(); ++i)
        if (places[0].total[i] > 0 && places[1].total[i] >= 0)
            ratios.push_back(places[1].total[i] / places[0].total[i]);
    for (const Place& place : places)
        std::printf("median %-6s cpu_program=%s cpu_xserver=%s total=%s\n", place.name,
                    formatPercent(medianOfKnown(place.program)).c_str(),
                    formatPercent(medianOfKnown(place.server)).c_str(),
                    formatPercent(medianOfKnown(place.total)).c_str());
    std::printf("ratio edge/middle total=%.2f (target <= 1.3)\nload_average_end=%s\n", medianOfKnown(ratios),
                loadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = defaultRounds;
    QString peerTitle;
    if (!takeRoundsAndPeer(args, rounds, peerTitle) || args.size() != 1 || rounds < 1) {
        std::fprintf(stderr, "usage: %s [--rounds N] [--peer-title TITLE] PROGRAM\n", argv[0]);
        return 2;
    }
    return run(args[0], peerTitle, rounds);
}
