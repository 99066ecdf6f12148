#include "timers/SerialQueue.h"

#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {

// What the application's teardown relies on: once stop returns, no task runs on the queue any more.
TEST(SerialQueue, StopWaitsForTheRunningTaskAndDropsTheRest) {
    QSemaphore started;
    QSemaphore mayFinish;
    QStringList ran;
    SerialQueue queue(QStringLiteral("test"));
    queue.async([&] {
        started.release();
        mayFinish.acquire();
        ran.append("running");
    });
    for (const char* name : {"waiting 1", "waiting 2"})
        queue.async([&ran, name] { ran.append(name); });
    started.acquire();
    // Stop while the first task still runs, so that the other two are certainly still waiting.
    std::thread stopper([&queue] { queue.stop(); });
    while (!queue.isStopped())
        QThread::yieldCurrentThread();
    mayFinish.release();
    stopper.join();
    queue.async([&] { ran.append("after stop"); });
    queue.waitUntilIdle();
    EXPECT_EQ(ran, QStringList{"running"});
}

} // namespace
