#include "common/AnimationClock.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
constexpr int frame = 16;
}

AnimationClock::AnimationClock() {
    install();
    // Running from the start, so waits that begin before any animation keep this clock's time too.
    start();
}

AnimationClock::~AnimationClock() {
    uninstall();
}

void AnimationClock::advanceBy(int ms) {
    const qint64 until = now + std::max(ms, 0);
    while (now < until) {
        QCoreApplication::processEvents();
        now = std::min(now + frame, until);
        advance();
    }
    QCoreApplication::processEvents();
    advance();
}
