#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// One background thread that runs the tasks given to it one after another, in the order given.
// Tasks still waiting when the queue stops or is destroyed are dropped. A running one is waited for up
// to the limit given to stop; one that takes longer is left to end on its own, with the thread.
class SerialQueue {
public:
    static constexpr std::chrono::milliseconds defaultStopLimit{500};

    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);
    // Blocks until every task given so far has run; returns at once after the queue has stopped.
    void waitUntilIdle();
    // Ends the thread; tasks given afterwards never run. False when a task was still running at the
    // limit: the thread is then let go rather than waited for.
    bool stop(std::chrono::milliseconds limit = defaultStopLimit);
    // True from the moment stop() begins: tasks still waiting then are dropped.
    bool isStopped() const;

private:
    struct State;
    static void run(const std::shared_ptr<State>& state, const QByteArray& label);

    // Shared with the thread, so that a thread let go at stop still has it when its task ends.
    std::shared_ptr<State> state;
    std::thread thread;
};
