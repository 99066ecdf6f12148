/*
 * Declares a panel driven by one timer and one animation, with the icon's opacity as the state
 * they leave for painting.
 */
#pragma once

#include "onboarding/howitworks/TrackAppsPanel.h"
#include "ui/AnimationTimer.h"

#include <QVariantAnimation>

// "1. Notification Arrives": the icon of a notifying app fades in beside the pointer.
class TrackAppsPanel1 : public TrackAppsPanel {
    Q_OBJECT
public:
    explicit TrackAppsPanel1(QWidget* parent = nullptr);

    double iconOpacity() const { return icon; }

    static constexpr int initialDelay = 150;
    static constexpr int iconFadeDuration = 500;
    static constexpr int holdDuration = 1500;

protected:
    void play() override;
    void stop() override;
    void paintScene(QPainter& painter, const QRectF& scene) const override;

private:
    double icon = 0;
    // Serves the initial delay and then the fade with its hold, so stopping it cancels whichever
    // wait is pending.
    AnimationTimer animationTimer;
    QVariantAnimation fade;
};
