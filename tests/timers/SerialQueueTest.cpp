#include "timers/SerialQueue.h"

#include <QSemaphore>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the application's teardown relies on: once stop returns, no task runs on the queue any more.
TEST(SerialQueueTest, StopWaitsForTheRunningTaskAndDropsTheRest) {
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
    mayFinish.release();
    queue.stop();
    queue.async([&] { ran.append("after stop"); });
    queue.waitUntilIdle();
    EXPECT_EQ(ran, QStringList{"running"});
}

} // namespace
