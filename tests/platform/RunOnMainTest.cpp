/*
 * Checks that runOnMain queues its work for the main thread's event loop, even when called on the
 * main thread.
 */
#include "platform/common/RunOnMain.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

TEST(RunOnMain, RunsLaterOnTheMainThreadInOrder) {
    QList<int> order;
    std::thread worker(
        [&] { runOnMain([&] { order.append(QThread::currentThread() == qApp->thread() ? 1 : -1); }); });
    // Joining here ensures that the worker's call is queued before the next one.
    worker.join();
    runOnMain([&] { order.append(2); });
    order.append(0);
    EXPECT_EQ(order, QList<int>{0}) << "nothing runs before the event loop gets control";
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (QList<int>{0, 1, 2}));
}
