#include "timers/SerialQueue.h"

#include <QSemaphore>

SerialQueue::SerialQueue(const QString& label)
    : context(std::make_unique<QObject>()) {
    thread.setObjectName(label);
    context->moveToThread(&thread);
    thread.start();
}

SerialQueue::~SerialQueue() {
    thread.quit();
    thread.wait();
}

void SerialQueue::async(std::function<void()> task) {
    QMetaObject::invokeMethod(context.get(), std::move(task), Qt::QueuedConnection);
}

void SerialQueue::waitUntilIdle() {
    QSemaphore done;
    async([&done] { done.release(); });
    done.acquire();
}
