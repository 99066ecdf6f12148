#pragma once

#include "ui/Motion.h"

#include <QVariantAnimation>

// Animates a number from its start to its end value as a damped spring let go at the start value would
// move: quickly at first, past the end and back when the damping is below 1. It runs until the spring
// has come to rest, on the shared time scale.
class SpringAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    explicit SpringAnimation(Motion::Spring spring, QObject* parent = nullptr);

    // Starts from the start value, for as long as the spring takes to rest on the current time scale.
    void play();

    // Where a spring going from 0 to 1 stands that many seconds after it was let go.
    static double position(const Motion::Spring& spring, double seconds);
    // Seconds until it stays within a thousandth of its target (at most 10).
    static double settleSeconds(const Motion::Spring& spring);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    Motion::Spring spring;
    double settle;
};
