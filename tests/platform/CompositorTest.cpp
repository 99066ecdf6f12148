/*
 * Starts and kills a real compositing manager and checks that the watcher reports each change once
 * and in order. This needs a display without such a manager; elsewhere the program runs itself
 * again as a child in a separate session, limited to this test, and judges the child's output. A
 * marker in the child's environment makes it fail there instead of starting yet another child.
 */
#include "platform/x11/Compositor.h"

#include "common/EventLoopWait.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

bool waitForReport(const QList<bool>& reports, qsizetype count) {
    return waitUntil([&] { return reports.size() >= count; }, 10000);
}

constexpr char ownSession[] = "QUILLMERE_TEST_SESSION_WITHOUT_COMPOSITOR";

// The test sessions run a compositing manager, so the case runs once more in a session of its own without
// one (or with none at all, without a display): this same program, limited to this test.
void runInASessionWithoutACompositingManager() {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUILLMERE_SESSION_COMPOSITOR", "off");
    environment.insert(ownSession, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QUILLMERE_SOURCE_DIR "/scripts/session",
                {QCoreApplication::applicationFilePath(),
                 "--gtest_filter=Compositor.FollowsACompositingManagerStartingAndStopping"});
    ASSERT_TRUE(child.waitForFinished(stretchedDeadline(60000)));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough, since a skipped test or a filter that matches nothing also
    // ends with it.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

TEST(Compositor, FollowsACompositingManagerStartingAndStopping) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") || Compositor::instance().isActive()) {
        ASSERT_TRUE(qEnvironmentVariableIsEmpty(ownSession)) << "the session has no display or a compositor";
        return runInASessionWithoutACompositingManager();
    }
    Compositor& compositor = Compositor::instance();
    QList<bool> reports;
    const auto connection = QObject::connect(&compositor, &Compositor::activeChanged,
                                             [&](bool active) { reports.append(active); });
    QProcess manager;
    manager.start("xcompmgr", {});
    // Outcomes are gathered in variables and asserted only after the cleanup, and a manager that
    // failed to start spares the long waits for reports.
    const bool running = manager.waitForStarted(stretchedDeadline(5000));
    const bool started = running && waitForReport(reports, 1);
    EXPECT_TRUE(compositor.isActive());
    manager.kill();
    manager.waitForFinished(stretchedDeadline(5000));
    const bool stopped = running && waitForReport(reports, 2);
    // The connected lambda refers to the local list of reports, so it must be detached before an
    // assertion can leave the function.
    QObject::disconnect(connection);
    ASSERT_TRUE(running) << "xcompmgr did not start (scripts/install-deps installs it)";
    ASSERT_TRUE(started);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    EXPECT_FALSE(compositor.isActive());
}

} // namespace
