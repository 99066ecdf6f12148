#include "common/EventLoopWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

enum class Pace { waiting, watching };

// A check that asks the program over the bus costs the program and the bus as much as the test, so a wait
// pauses four times as long as its last check took (10 ms at least, a fifth of a second at most): its asking
// then takes a fifth of the time at most. What must never happen is looked for every 5 ms, so that a state
// that lasts only a moment is seen too.
qint64 pauseAfter(qint64 checkMs, Pace pace) {
    return pace == Pace::watching ? 5 : std::clamp<qint64>(4 * checkMs, 10, 200);
}

// Polls for at most ms, as given.
bool pollFor(const std::function<bool()>& done, int ms, Pace pace) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const qint64 asked = elapsed.elapsed();
        if (done()) return true;
        if (elapsed.hasExpired(ms)) return false;
        QEventLoop loop;
        QTimer::singleShot(int(pauseAfter(elapsed.elapsed() - asked, pace)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The processes waiting for a core, per core, over the last minute; 0 where the system does not say.
double loadPerCore() {
    double load = 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return getloadavg(&load, 1) == 1 ? load / cores : 0;
}

} // namespace

bool waitUntil(const std::function<bool()>& done, int quietMs, CallSite where) {
    const int deadline = stretchedDeadline(quietMs);
    if (pollFor(done, deadline, Pace::waiting)) return true;
    std::fprintf(stderr, "%s:%u: gave up waiting after %d ms (load per core %.1f)\n", where.file, where.line,
                 deadline, loadPerCore());
    return false;
}

bool staysFalseFor(const std::function<bool()>& check, int ms) {
    return !pollFor(check, ms, Pace::watching);
}

void runEventLoopFor(int ms) {
    pollFor([] { return false; }, ms, Pace::waiting);
}

int stretchedDeadline(int quietMs) {
    static const double scale = [] {
        bool ok = false;
        const double set = qEnvironmentVariable("QUILLMERE_TEST_DEADLINE_SCALE").toDouble(&ok);
        return ok && set >= 1 && set <= 100 ? set : 4.0;
    }();
    // The load's stretch ends at two minutes, well inside the limit ctest gives a whole test, so that a wait
    // that never ends is reported by the test rather than cut off by ctest.
    const double set = quietMs * scale;
    const double stretched = std::max(set, std::min(set * std::max(1.0, loadPerCore()), 120000.0));
    return int(std::min(stretched, 3600000.0));
}
