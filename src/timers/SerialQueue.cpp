#include "timers/SerialQueue.h"

#include <QSemaphore>

SerialQueue::SerialQueue(const QString& label)
    : context(std::make_unique<QObject>()) {
    thread.setObjectName(label);
    context->moveToThread(&thread);
    thread.start();
}

SerialQueue::~SerialQueue() {
    stop();
}

void SerialQueue::async(std::function<void()> task) {
    // The thread's event loop runs every task already posted before it sees the request to quit.
    QMetaObject::invokeMethod(
        context.get(),
        [this, task = std::move(task)] {
            if (!stopped) task();
        },
        Qt::QueuedConnection);
}

void SerialQueue::waitUntilIdle() {
    if (isStopped()) return;
    QSemaphore done;
    async([&done] { done.release(); });
    done.acquire();
}

void SerialQueue::stop() {
    stopped = true;
    thread.quit();
    thread.wait();
}
