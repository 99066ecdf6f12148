#include "platform/x11/Compositor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until a report arrives or the time is up.
bool waitForReport(const QList<bool>& reports, qsizetype count, int timeoutMs = 10000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (reports.size() < count && !elapsed.hasExpired(timeoutMs)) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return reports.size() >= count;
}

TEST(Compositor, FollowsACompositingManagerStartingAndStopping) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Compositor& compositor = Compositor::instance();
    if (compositor.isActive()) GTEST_SKIP() << "a compositing manager is already running";
    QList<bool> reports;
    const auto connection = QObject::connect(&compositor, &Compositor::activeChanged,
                                             [&](bool active) { reports.append(active); });
    QProcess manager;
    manager.start("xcompmgr", {});
    if (!manager.waitForStarted()) {
        QObject::disconnect(connection);
        GTEST_SKIP() << "needs xcompmgr";
    }
    const bool started = waitForReport(reports, 1);
    EXPECT_TRUE(compositor.isActive());
    manager.kill();
    manager.waitForFinished();
    const bool stopped = waitForReport(reports, 2);
    QObject::disconnect(connection);
    ASSERT_TRUE(started);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    EXPECT_FALSE(compositor.isActive());
}

} // namespace
