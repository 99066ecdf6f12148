/*
 * Runs the first panel as a chain: a wait, the fade of the icon, a hold, then complete(). Each
 * step of the fade stores the icon's opacity and asks for a repaint, and paintScene draws from
 * that value.
 */
#include "onboarding/howitworks/TrackAppsPanel1.h"

#include "onboarding/howitworks/DemoPainting.h"
#include "ui/Look.h"
#include "ui/TimeScale.h"

#include <QPainter>

namespace {
constexpr double arrivalPointerSize = 32;
constexpr DemoPainting::NotificationIcon arrivalNotification{28, 6, 14, 3, 2};
constexpr QPointF iconOffset(24, 32);
} // namespace

TrackAppsPanel1::TrackAppsPanel1(QWidget* parent)
    : TrackAppsPanel(QStringLiteral("1. Notification Arrives"), parent) {
    fade.setStartValue(0.0);
    fade.setEndValue(1.0);
    connect(&fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        icon = value.toDouble();
        update();
    });
}

void TrackAppsPanel1::play() {
    icon = 0;
    update();
    animationTimer.start(initialDelay, [this] {
        TimeScale::apply(fade, {iconFadeDuration, QEasingCurve::OutQuad});
        fade.start();
        // Started together with the fade, so it spans fade and hold: at normal speed the end comes
        // 150 + 500 + 1500 = 2150 ms after play().
        animationTimer.start(iconFadeDuration + holdDuration, [this] { complete(); });
    });
}

void TrackAppsPanel1::stop() {
    animationTimer.stop();
}

void TrackAppsPanel1::paintScene(QPainter& painter, const QRectF& scene) const {
    const QPointF centre = scene.center();
    DemoPainting::pointer(painter, centre, arrivalPointerSize, Look::primary(palette()));
    if (icon <= 0) return;
    // The painter already carries the panel's reveal opacity, so the two multiply: 0.5 revealed
    // and 0.5 faded give 0.25.
    const double base = painter.opacity();
    painter.setOpacity(base * std::min(icon, 1.0));
    DemoPainting::notificationIcon(painter, arrivalNotification, centre + iconOffset, Look::blue(palette()));
    painter.setOpacity(base);
}
