#pragma once

#include "onboarding/howitworks/TrackAppsPanel.h"
#include "ui/AnimationTimer.h"
#include "ui/SpringAnimation.h"

#include <QPixmap>
#include <QVariantAnimation>

// "3. Notification Icon Disappears": the app's window springs open and the icon beside the pointer
// fades away.
class TrackAppsPanel3 : public TrackAppsPanel {
    Q_OBJECT
public:
    explicit TrackAppsPanel3(QWidget* parent = nullptr);

    double windowScale() const { return 0.3 + 0.7 * opening; }
    double windowOpacity() const { return std::clamp(opening, 0.0, 1.0); }
    double iconOpacity() const { return icon; }

    static constexpr int windowAppearDuration = 500;
    static constexpr int iconFadeDuration = 400;
    static constexpr int holdDuration = 1200;

protected:
    void play() override;
    void stop() override;
    void paintScene(QPainter& painter, const QRectF& scene) const override;
    void changeEvent(QEvent* event) override;

private:
    // The mail window at full size, with its shadow; drawn once.
    const QPixmap& windowPicture() const;
    void paintWindow(QPainter& painter) const;

    // 0 closed, 1 open; the spring carries it past 1 and back.
    double opening = 0;
    double icon = 1;
    AnimationTimer animationTimer;
    SpringAnimation spring;
    QVariantAnimation fade;
    mutable QPixmap window;
};
