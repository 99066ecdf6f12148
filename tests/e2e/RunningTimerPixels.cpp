/*
 * Finds a running timer in a picture by scanning each row for the longest unbroken run of pixels
 * close to one green.
 */
#include "e2e/RunningTimerPixels.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>

namespace {

const QColor running(52, 211, 153);

bool isRunning(const QColor& c) {
    return std::abs(c.red() - running.red()) < 8 && std::abs(c.green() - running.green()) < 8 &&
           std::abs(c.blue() - running.blue()) < 8;
}

} // namespace

bool RunningTimerPixels::shownIn(const QImage& image) {
    return widestRow(image) > 0;
}

int RunningTimerPixels::widestRow(const QImage& image) {
    int widest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Another colour resets the run: 3 pixels, a gap and 5 more give 5, not 8.
            run = isRunning(image.pixelColor(x, y)) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}
