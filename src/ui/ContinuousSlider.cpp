#include "ui/ContinuousSlider.h"

#include "ui/ContinuousSliderAccessible.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

ContinuousSlider::ContinuousSlider(double minimum, double maximum, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , minimum(minimum)
    , maximum(maximum)
    , lastShown(minimum) {
    ContinuousSliderAccessible::installFactory();
    setRange(0, steps);
    setSingleStep(steps / 100);
    setPageStep(steps / 10);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::valueChanged, this, [this] { emit numberChanged(number()); });
}

double ContinuousSlider::number() const {
    return minimum + (maximum - minimum) * value() / steps;
}

void ContinuousSlider::setNumber(double number) {
    const int step = stepFor(number);
    lastShown = std::isfinite(number) ? std::clamp(number, minimum, maximum) : minimum;
    lastShownStep = step;
    const QSignalBlocker quiet(this);
    setValue(step);
}

int ContinuousSlider::stepFor(double number) const {
    // A number that is not finite shows as the start of the range.
    const double part =
        std::isfinite(number) ? std::clamp((number - minimum) / (maximum - minimum), 0.0, 1.0) : 0;
    return int(std::lround(part * steps));
}

double ContinuousSlider::shownNumber() const {
    return (value() == lastShownStep ? lastShown : number()) * shownScale;
}

std::pair<double, double> ContinuousSlider::shownRange() const {
    return {minimum * shownScale, maximum * shownScale};
}

double ContinuousSlider::shownKeyStep() const {
    return (maximum - minimum) * singleStep() / steps * shownScale;
}

void ContinuousSlider::moveToShownNumber(double number) {
    // A reader's NaN or infinity says no number: the slider stays, and nothing is stored.
    if (!std::isfinite(number)) return;
    // A finite number far past the range may grow past the largest double once scaled; it is an end.
    setValue(stepFor(std::clamp(number / shownScale, minimum, maximum)));
}

void ContinuousSlider::setKeyStep(double step) {
    setSingleStep(std::max(1, int(std::ceil(step / (maximum - minimum) * steps))));
}
