// Quillmere's pointer items against bench_pointer_reference, a 12-pixel window moved per raw motion
// event, in the same X session: how soon each follows an injected motion and what each costs at a
// 1000 Hz pointer. They take turns, several rounds, a different one starting each round, and each
// ratio is the median of the rounds' ratios, so that a change of load on the machine falls on all.
// Further programs (another build, or a script that execs one with other settings) are measured in the
// same turns and compared with the reference too. Another pointer follower can stand in for the
// reference: REFERENCE is then its command line and --peer-title the title of its window (for instance
// --peer-title highlight-pointer). --save-shape FILE writes the shape of Quillmere's items as an X bitmap,
// for bench_pointer_reference --shape FILE. Run inside scripts/session:
//   bench_follow_ratio [--rounds N] [--peer-title TITLE] [--save-shape FILE] PROGRAM REFERENCE [PROGRAM...]
#include "BenchSession.h"
#include "PointerFollow.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int defaultRounds = 7;
// About a second: it outlasts the items' half-second fade to their moving opacity, during which moves
// go through Quillmere's main thread.
constexpr int warmupInjections = 450;
constexpr int latencyInjections = 400;
constexpr int syscallInjections = 200;
constexpr auto cpuPhase = 3s;

// One program's figures over the rounds.
struct Figures {
    std::vector<double> moved, shown, program, server, syscalls;
};

double medianMs(const Latencies& latencies) {
    return medianOfKnown(latencies.ms);
}

struct Contender {
    QString name;
    QString program;
    // Empty for Quillmere.
    QString peerTitle;
    Figures figures;
};

// Where --save-shape writes; empty for none.
QByteArray shapeFile;

// The window's bounding shape as an X bitmap of the window's size.
void saveShape(Display* dpy, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes)) return;
    int count = 0, ordering = 0;
    XRectangle* boxes = XShapeGetRectangles(dpy, window, ShapeBounding, &count, &ordering);
    const Pixmap mask =
        XCreatePixmap(dpy, window, unsigned(attributes.width), unsigned(attributes.height), 1);
    const GC gc = XCreateGC(dpy, mask, 0, nullptr);
    XFillRectangle(dpy, mask, gc, 0, 0, unsigned(attributes.width), unsigned(attributes.height));
    XSetForeground(dpy, gc, 1);
    XFillRectangles(dpy, mask, gc, boxes, count);
    if (XWriteBitmapFile(dpy, shapeFile.constData(), mask, unsigned(attributes.width),
                         unsigned(attributes.height), -1, -1) == BitmapSuccess)
        std::printf("shape: %d boxes in %dx%d written to %s\n", count, attributes.width, attributes.height,
                    shapeFile.constData());
    XFree(boxes);
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, mask);
}

bool measureRound(Display* dpy, const Contender& who, std::optional<pid_t> server, int round, Figures& into) {
    QTemporaryDir dir;
    QProcess process;
    const auto window = startFollower(dpy, process, who.program, who.peerTitle, dir);
    if (!window) return false;
    const pid_t pid = pid_t(process.processId());
    FollowWatch watch = watchWindow(dpy, *window);
    measureFollow(watch, warmupInjections);
    if (!shapeFile.isEmpty() && who.peerTitle.isEmpty()) saveShape(dpy, *window);
    const FollowLatencies follow = measureFollow(watch, latencyInjections);
    const CpuShare cpu = measureCpuAtPointerRate(watch, pid, server, cpuPhase);
    const auto syscalls = syscallsPerEvent(watch, pid, syscallInjections);
    stopProgram(process);

    into.moved.push_back(medianMs(follow.moved));
    into.shown.push_back(medianMs(follow.shown));
    into.program.push_back(cpu.program);
    into.server.push_back(cpu.server);
    into.syscalls.push_back(syscalls.value_or(-1));
    std::printf("round %d %-12s moved_ms=%.3f shown_ms=%.3f missed=%d/%d cpu_program=%s cpu_xserver=%s "
                "rate_hz=%.0f syscalls_per_event=%s\n",
                round, qPrintable(who.name), into.moved.back(), into.shown.back(), follow.moved.missed,
                follow.shown.missed, formatPercent(cpu.program).c_str(), formatPercent(cpu.server).c_str(),
                cpu.rateHz, syscalls ? QByteArray::number(*syscalls, 'f', 2).constData() : "n/a");
    std::fflush(stdout);
    return true;
}

void printMedians(const QString& name, const Figures& f) {
    std::printf(
        "median %-12s moved_ms=%.3f shown_ms=%.3f cpu_program=%s cpu_xserver=%s syscalls_per_event=%.1f\n",
        qPrintable(name), medianOfKnown(f.moved), medianOfKnown(f.shown),
        formatPercent(medianOfKnown(f.program)).c_str(), formatPercent(medianOfKnown(f.server)).c_str(),
        medianOfKnown(f.syscalls));
}

// The median of the rounds' own ratios: each pair ran within seconds of each other, under about the
// same load, which the medians of the two over all rounds may not have.
double ratio(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (ours[i] >= 0 && theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
    return medianOfKnown(ratios);
}

std::vector<double> sums(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        out.push_back(a[i] < 0 || b[i] < 0 ? -1 : a[i] + b[i]);
    return out;
}

void printRatios(const Contender& ours, const Contender& reference, bool compositor) {
    const Figures& a = ours.figures;
    const Figures& b = reference.figures;
    std::printf("ratio %-12s follow=%.2f moved=%.2f cpu_program=%.2f cpu_total=%.2f syscalls=%.2f "
                "(targets: follow <= %s, cpu_program <= 1.1)\n",
                qPrintable(ours.name), ratio(a.shown, b.shown), ratio(a.moved, b.moved),
                ratio(a.program, b.program), ratio(sums(a.program, a.server), sums(b.program, b.server)),
                ratio(a.syscalls, b.syscalls), compositor ? "1.0" : "1.2");
}

int run(std::vector<Contender>& contenders, int rounds) {
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    Display* dpy = connection.get();
    const bool compositor = composited(dpy);
    const auto server = findXvfb(dpy);
    if (!server) std::fprintf(stderr, "note: no Xvfb process found for DISPLAY\n");
    std::printf("compositor=%s rounds=%d load_average_start=%s\n", compositor ? "on" : "off", rounds,
                loadAverage().c_str());
    const size_t count = contenders.size();
    for (int round = 1; round <= rounds; ++round) {
        for (size_t turn = 0; turn < count; ++turn) {
            Contender& who = contenders[(size_t(round) + turn) % count];
            if (!measureRound(dpy, who, server, round, who.figures)) return 1;
        }
    }
    for (const Contender& who : contenders)
        printMedians(who.name, who.figures);
    const Contender& reference = contenders[1];
    for (const Contender& who : contenders)
        if (who.peerTitle.isEmpty()) printRatios(who, reference, compositor);
    std::printf("load_average_end=%s\n", loadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = defaultRounds;
    QString peerTitle = QString::fromLatin1(referenceTitle);
    if (const qsizetype at = args.indexOf(QStringLiteral("--save-shape")); at >= 0 && at + 1 < args.size()) {
        shapeFile = args[at + 1].toLocal8Bit();
        args.remove(at, 2);
    }
    if (!takeRoundsAndPeer(args, rounds, peerTitle) || args.size() < 2 || rounds < 1 || peerTitle.isEmpty()) {
        std::fprintf(stderr,
                     "usage: %s [--rounds N] [--peer-title TITLE] [--save-shape FILE] PROGRAM REFERENCE "
                     "[PROGRAM...]\n",
                     argv[0]);
        return 2;
    }
    std::vector<Contender> contenders;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool reference = i == 1;
        const QString name = reference ? QStringLiteral("reference")
                             : i == 0  ? QStringLiteral("quillmere")
                                       : QStringLiteral("quillmere%1").arg(i);
        contenders.push_back({name, args[i], reference ? peerTitle : QString(), {}});
    }
    std::printf("reference=\"%s\" window=\"%s\"\n", qPrintable(args[1]), qPrintable(peerTitle));
    return run(contenders, rounds);
}
