#pragma once

#include <QObject>
#include <functional>

class TimerCreator;
class TimerPoller;
class ViewModel;

// Connects the two timer sources to the items beside the pointer: the overlay always shows one list,
// the Clock store's timers first, then the ones started here; a finishing timer sounds when wanted.
class TimerWiring {
public:
    TimerWiring(TimerCreator& creator, TimerPoller& poller, ViewModel& model,
                std::function<void()> playSound);
    ~TimerWiring();

    // Replaces the sources' callbacks; detection decides whether the Clock store is read.
    void wire(bool detection, bool sound);

private:
    void later(std::function<void()> task);

    TimerCreator& creator;
    TimerPoller& poller;
    ViewModel& model;
    std::function<void()> playSound;
    // Queued work runs in this object's name, so none of it outlives the wiring.
    QObject context;
};
