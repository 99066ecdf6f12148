#pragma once

#include "onboarding/howitworks/TrackAppsPanel.h"
#include "ui/AnimationTimer.h"

#include <QPointF>
#include <QVariantAnimation>

// "2. Check the App": the pointer, its notification icon beside it, swings down to the app in a dock,
// whose icon bounces until the pointer clicks it.
class TrackAppsPanel2 : public TrackAppsPanel {
    Q_OBJECT
public:
    explicit TrackAppsPanel2(QWidget* parent = nullptr);

    // Of the pointer group from the scene's centre.
    QPointF cursorOffset() const { return offset; }
    double animationProgress() const { return progress; }
    double mailIconBounce() const { return bounce; }
    bool showClickRipple() const { return ripple; }
    // 1 at rest, 0.9 while pressed, between while it changes.
    double cursorScale() const { return pressScale; }
    // The dock icon jumps, or will again.
    bool isBouncing() const { return bounceTimer.isActive() || bounceReturn.isActive(); }

    // The pointer's way: a quadratic curve from the start through the control point to the end.
    static QPointF pointOnPath(double t);

    static constexpr QPointF cursorStart{-10, -70};
    static constexpr QPointF cursorEnd{-2, 113};
    static constexpr int travelDuration = 1200;

protected:
    void play() override;
    void stop() override;
    void paintScene(QPainter& painter, const QRectF& scene) const override;
    bool clipsScene() const override { return false; }
    void showEvent(QShowEvent* event) override;

private:
    void setProgress(double value);
    void startBounce();
    void stopBounce();
    void click();
    void press(double to, QEasingCurve::Type easing);
    void paintDock(QPainter& painter, const QRectF& scene) const;
    void paintPointerGroup(QPainter& painter, QPointF centre) const;

    QPointF offset = cursorStart;
    double progress = 0;
    double bounce = 0;
    bool ripple = false;
    double pressScale = 1;
    AnimationTimer animationTimer;
    AnimationTimer bounceTimer;
    AnimationTimer bounceReturn;
    AnimationTimer releaseTimer;
    AnimationTimer rippleTimer;
    QVariantAnimation travel;
    QVariantAnimation bouncing;
    QVariantAnimation pressing;
};
