#include "timers/SerialQueue.h"

#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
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

// A task that does not end (a read stuck on a file system that stopped answering) never holds stop past
// its limit: the thread is let go, and ends on its own once the task does.
TEST(SerialQueue, StopLetsGoOfATaskThatOutlastsItsLimit) {
    auto mayFinish = std::make_shared<QSemaphore>();
    auto finished = std::make_shared<QSemaphore>();
    QSemaphore started;
    {
        SerialQueue queue(QStringLiteral("test"));
        queue.async([&started, mayFinish, finished] {
            started.release();
            mayFinish->acquire();
            finished->release();
        });
        started.acquire();
        EXPECT_FALSE(queue.stop(std::chrono::milliseconds(20)));
        EXPECT_TRUE(queue.isStopped());
    }
    mayFinish->release();
    EXPECT_TRUE(finished->tryAcquire(1, 10000)) << "the task still runs to its end";
}
