#pragma once

#include <QObject>
#include <QPauseAnimation>
#include <functional>

// A one-shot wait that runs on the animations' clock and the shared time scale, so the waits between
// the steps of an animated demonstration keep time with its animations: at scale 0 it fires as it is
// started, and a test that drives the animation clock drives it too. One wait at a time: starting
// again replaces the pending one.
class AnimationTimer : public QObject {
    Q_OBJECT
public:
    explicit AnimationTimer(QObject* parent = nullptr);

    void start(int milliseconds, std::function<void()> fired);
    void stop();
    bool isActive() const { return pause.state() == QAbstractAnimation::Running; }

private:
    QPauseAnimation pause;
    std::function<void()> action;
};
