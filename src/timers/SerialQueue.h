#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// One background thread that runs the tasks given to it one after another, in the order given.
// Tasks still waiting when the queue stops or is destroyed are dropped; a running one is waited for.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);
    // Blocks until every task given so far has run; returns at once after the queue has stopped.
    void waitUntilIdle();
    // Ends the thread; tasks given afterwards never run.
    void stop();
    // True from the moment stop() begins: tasks still waiting then are dropped.
    bool isStopped() const { return stopped; }

private:
    QThread thread;
    std::unique_ptr<QObject> context;
    std::atomic<bool> stopped = false;
};
