#pragma once

#include <QAnimationDriver>

// Drives every Qt animation, and so every wait on the animation clock, by hand: while one is installed,
// animation time moves only when the test moves it, whatever the machine's load.
class AnimationClock : public QAnimationDriver {
public:
    AnimationClock();
    ~AnimationClock() override;

    // Moves animation time on by ms, in frames of 16 ms, letting the event loop start what each frame
    // started, as a real frame would.
    void advanceBy(int ms);
    // Moves it to ms after the clock was installed.
    void advanceTo(int ms) { advanceBy(int(ms - now)); }
    qint64 elapsed() const override { return now; }

protected:
    // Stays running while only waits are pending, so they keep this clock's time too.
    void stop() override {}

private:
    qint64 now = 0;
};
