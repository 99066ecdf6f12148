#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <functional>
#include <optional>
#include <vector>

// The demonstration of the drag preview: the sample pointer rests, moves up, pauses, moves right, pauses,
// moves left, pauses and moves up again, for as long as it runs; the items fade to their moving opacity
// when a move begins and back one second after it ends. Each phase's step is due a fixed time after the
// previous one.
//
// It runs on a clock of its own, in milliseconds, which its owner moves forward (advanceTo): the steps
// that fall due on the way run in order, and the offset and the fade are read as they stand at that time.
class CursorAnimation : public QObject {
    Q_OBJECT
public:
    enum class Phase { still, movingUp, pausedUp, movingToRight, pausedRight, movingToLeft, pausedLeft };

    static constexpr QPointF cursorRightOffset{60, -20};
    static constexpr QPointF cursorLeftOffset{-140, 20};
    // Seconds.
    static constexpr double opacityTransitionDuration = 0.5;
    static constexpr double stillRevertDelay = 1.0;
    static constexpr double returnDuration = 0.3;

    // previewHeight: the height of the preview at the moment it is asked, which sets how far up it moves.
    explicit CursorAnimation(std::function<double()> previewHeight, QObject* parent = nullptr);

    // (−140, −min(H / 2 − 20, 205)) for a preview H high.
    static QPointF cursorUpOffset(double previewHeight);

    // Begins from the rest at the centre, also when it runs.
    void startCursorAnimation();
    // Ends the loop: the items show their still opacity at once and the pointer glides back to the centre.
    void stopCursorAnimation();
    bool isRunning() const { return phaseDue.has_value(); }

    double now() const { return clock; }
    // Runs every step due up to t, in order; a t in the past changes nothing.
    void advanceTo(double t);
    // Ends the glides and fades under way, as if their time had passed; the steps keep their times.
    void finishTransitions();
    // When the offset or the fade next changes by itself: now while one is under way, none when nothing is
    // due.
    std::optional<double> nextChange() const;

    Phase cursorPhase() const { return phase; }
    // Where the pointer is drawn, from the centre of the card, and how far the items have faded towards
    // their moving opacity (0 to 1), both as they stand now.
    QPointF cursorAnimationOffset() const;
    double movingFraction() const;
    // Where the pointer is going, and whether the items are to show their moving opacity.
    QPointF targetOffset() const { return offsetTween.to; }
    bool isShowingMovingState() const { return movingTween.to > 0.5; }

signals:
    // A step ran or the clock moved.
    void changed();

private:
    template <class T> struct Tween {
        T from{};
        T to{};
        double start = 0;
        double duration = 0;
        T at(double t) const;
    };

    void scheduleStep(double seconds);
    void enterMovingPhase(Phase next, QPointF target, double seconds);
    void enterPausedPhase(Phase next);
    void setMovingState(bool moving, double seconds);
    void step();

    std::function<double()> previewHeight;
    double clock = 0;
    Phase phase = Phase::still;
    Tween<QPointF> offsetTween;
    Tween<double> movingTween;
    std::optional<double> phaseDue;
    // The fades back to the still opacity, due in this order.
    std::vector<double> revertsDue;
};
