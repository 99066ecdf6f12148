#include "e2e/E2eFixture.h"

#include <csignal>

void E2eFixture::SetUp() {
    if (!probe.ok()) GTEST_SKIP() << "needs an X display";
    if (needs == Needs::accessibility && qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        GTEST_SKIP() << "needs the accessibility bus of scripts/session";
}

void E2eFixture::TearDown() {
    if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
}

void E2eFixture::startWithTrayIcon() {
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000))
        << quillmere.output().toStdString();
}

std::optional<AccessibleNode> E2eFixture::programNode(const QString& role, const QString& name) {
    const std::optional<AccessibleNode> app = AccessibleNode::application("Quillmere");
    return app ? app->find(role, name) : std::nullopt;
}
