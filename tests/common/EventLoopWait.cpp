#include "common/EventLoopWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>

namespace {

// Polls for at most ms, as given.
bool pollFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.hasExpired(ms)) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

bool waitUntil(const std::function<bool()>& done, int quietMs) {
    return pollFor(done, stretchedDeadline(quietMs));
}

bool staysFalseFor(const std::function<bool()>& check, int ms) {
    return !pollFor(check, ms);
}

void runEventLoopFor(int ms) {
    pollFor([] { return false; }, ms);
}

int stretchedDeadline(int quietMs) {
    static const double scale = [] {
        bool ok = false;
        const double set = qEnvironmentVariable("QUILLMERE_TEST_DEADLINE_SCALE").toDouble(&ok);
        return ok && set >= 1 && set <= 100 ? set : 4.0;
    }();
    return int(std::min(quietMs * scale, 3600000.0));
}
