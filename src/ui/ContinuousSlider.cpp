#include "ui/ContinuousSlider.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

ContinuousSlider::ContinuousSlider(double minimum, double maximum, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , minimum(minimum)
    , maximum(maximum) {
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
    // A number that is not finite shows as the start of the range.
    const double part =
        std::isfinite(number) ? std::clamp((number - minimum) / (maximum - minimum), 0.0, 1.0) : 0;
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(part * steps)));
}

void ContinuousSlider::setKeyStep(double step) {
    setSingleStep(std::max(1, int(std::ceil(step / (maximum - minimum) * steps))));
}
