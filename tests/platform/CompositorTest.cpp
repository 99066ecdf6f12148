#include "platform/x11/Compositor.h"

#include "common/EventLoopWait.h"

#include <QList>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

bool waitForReport(const QList<bool>& reports, qsizetype count) {
    return waitUntil([&] { return reports.size() >= count; }, 10000);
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
    if (!manager.waitForStarted(stretchedDeadline(5000))) {
        QObject::disconnect(connection);
        GTEST_SKIP() << "needs xcompmgr";
    }
    const bool started = waitForReport(reports, 1);
    EXPECT_TRUE(compositor.isActive());
    manager.kill();
    manager.waitForFinished(stretchedDeadline(5000));
    const bool stopped = waitForReport(reports, 2);
    QObject::disconnect(connection);
    ASSERT_TRUE(started);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    EXPECT_FALSE(compositor.isActive());
}

} // namespace
