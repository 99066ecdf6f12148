/*
 * Runs queued tasks on a worker thread. Callers and worker meet in a shared state whose mutex
 * guards the task list and both flags. One condition variable tells the worker of new tasks and of
 * stopping, and tells stop() that the worker has left its loop.
 */
#include "timers/SerialQueue.h"

#include <QSemaphore>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool stopped = false;
    bool finished = false;
};

SerialQueue::SerialQueue(const QString& label)
    : state(std::make_shared<State>()) {
    // The system keeps 15 bytes of a thread's name.
    thread = std::thread(&SerialQueue::run, state, label.toUtf8().left(15));
}

SerialQueue::~SerialQueue() {
    stop();
}

void SerialQueue::run(const std::shared_ptr<State>& state, const QByteArray& label) {
    pthread_setname_np(pthread_self(), label.constData());
    std::unique_lock lock(state->mutex);
    while (true) {
        state->changed.wait(lock, [&] { return state->stopped || !state->tasks.empty(); });
        if (state->stopped) break;
        std::function<void()> task = std::move(state->tasks.front());
        state->tasks.pop_front();
        // The task runs unlocked, so it may add tasks itself and callers of async() need not wait
        // for it.
        lock.unlock();
        task();
        lock.lock();
    }
    state->finished = true;
    state->changed.notify_all();
}

void SerialQueue::async(std::function<void()> task) {
    const std::lock_guard lock(state->mutex);
    if (state->stopped) return;
    state->tasks.push_back(std::move(task));
    state->changed.notify_all();
}

void SerialQueue::waitUntilIdle() {
    if (isStopped()) return;
    QSemaphore done;
    async([&done] { done.release(); });
    done.acquire();
}

bool SerialQueue::stop(std::chrono::milliseconds limit) {
    std::unique_lock lock(state->mutex);
    state->stopped = true;
    state->tasks.clear();
    state->changed.notify_all();
    // An earlier stop() has already joined or detached the thread, as when the destructor follows
    // an explicit stop.
    if (!thread.joinable()) return true;
    const bool ended = state->changed.wait_for(lock, limit, [this] { return state->finished; });
    lock.unlock();
    // Once finished is set the loop is over, so join() is brief. Otherwise the thread is detached,
    // since destroying a joinable std::thread ends the program.
    if (ended)
        thread.join();
    else
        thread.detach();
    return ended;
}

bool SerialQueue::isStopped() const {
    const std::lock_guard lock(state->mutex);
    return state->stopped;
}
