/*
 * Works out a scale from elapsed milliseconds alone: an eased opening, then a cycle that runs down
 * and back. Qt's animation clock calls updateCurrentTime(), which emits the scale for that time,
 * while scaleAt() answers for any time without the animation running.
 */
#include "overlay/SpotlightPulse.h"

#include "overlay/SpotlightSettings.h"
#include "ui/TimeScale.h"

#include <QEasingCurve>
#include <cmath>

namespace {

int scaledMilliseconds(double seconds, const Motion::Timing& named) {
    // Only the easing comes from the named timing; the length is the setting's, 0.5 seconds
    // becoming 500 before scaling.
    return TimeScale::milliseconds({int(std::lround(seconds * 1000)), named.easing});
}

double between(double from, double to, double progress, QEasingCurve::Type easing) {
    return from + (to - from) * QEasingCurve(easing).valueForProgress(progress);
}

} // namespace

SpotlightPulse::SpotlightPulse(QObject* parent)
    : QAbstractAnimation(parent) {}

SpotlightPulse::Shape SpotlightPulse::shapeFor(const SpotlightSettings& settings) {
    return {settings.openingScale, settings.pulseMaxScale, settings.pulseMinScale,
            scaledMilliseconds(settings.openingSeconds, Motion::spotlightOpening),
            scaledMilliseconds(settings.pulseSeconds, Motion::spotlightPulse)};
}

void SpotlightPulse::setShape(const Shape& shape) {
    form = shape;
}

double SpotlightPulse::scaleAt(int milliseconds) const {
    // An opening of 0 skips this branch for times from 0 on, which also avoids dividing by zero.
    if (milliseconds < form.openingMs)
        return between(form.openingScale, form.maxScale, double(milliseconds) / form.openingMs,
                       Motion::spotlightOpening.easing);
    // Without this the remainder below would divide by zero.
    if (form.pulseMs <= 0) return form.maxScale;
    // Down in the first half of a cycle, back up along the same curve in the second.
    const qint64 intoCycle = (qint64(milliseconds) - form.openingMs) % (2 * qint64(form.pulseMs));
    // With pulseMs at 500, 250 into the cycle gives 0.5 and 750 gives 2 - 1.5 = 0.5, the same
    // scale on the way back.
    const double progress =
        intoCycle < form.pulseMs ? double(intoCycle) / form.pulseMs : 2 - double(intoCycle) / form.pulseMs;
    return between(form.maxScale, form.minScale, progress, Motion::spotlightPulse.easing);
}

int SpotlightPulse::duration() const {
    // Qt takes -1 as an undefined duration and runs until stopped.
    return form.pulseMs > 0 ? -1 : form.openingMs;
}

void SpotlightPulse::updateCurrentTime(int currentTime) {
    emit scaleChanged(scaleAt(currentTime));
}
