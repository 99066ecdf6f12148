#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "e2e/NotifyClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <csignal>

namespace {
const QString setupTitle = QStringLiteral("First Time Setup");

// A new user on a fresh profile with one installed app, "Chat", whose icon is plain red.
class Setup : public E2eFixture {
protected:
    Setup()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ChatApp::install(env));
    }
    std::optional<QRect> setupWindow() const { return probe.shownWindow(setupTitle); }
    // Waits for the setup window; the milliseconds it took from the start, or -1.
    qint64 waitForSetup(const QElapsedTimer& started) {
        if (!X11Probe::waitFor([&] { return setupWindow().has_value(); }, 10000)) return -1;
        return started.elapsed();
    }
    // Starts the program on the fresh profile and waits until setup opens by itself.
    void launchToSetup() {
        QElapsedTimer started;
        started.start();
        ASSERT_TRUE(quillmere.start());
        ASSERT_GE(waitForSetup(started), 0) << quillmere.output().toStdString();
    }
    // The setup window as a screen reader sees it.
    static std::optional<AccessibleNode> setupNode() { return programNode("", setupTitle); }
    std::optional<AccessibleNode> control(const QString& role, const QString& name) const {
        const std::optional<AccessibleNode> window = setupNode();
        return window ? window->find(role, name) : std::nullopt;
    }
    bool focused(const QString& role, const QString& name) const {
        return X11Probe::waitFor([&] {
            const std::optional<AccessibleNode> found = control(role, name);
            return found && found->hasState("focused");
        });
    }
    // Every button, check box, field and list of the window has a name a screen reader can say.
    void expectNamedControls() const {
        const std::optional<AccessibleNode> window = setupNode();
        ASSERT_TRUE(window.has_value());
        for (const AccessibleNode& node : window->descendants()) {
            const QString role = node.role();
            if (role == "push button" || role == "check box" || role == "text" || role == "list") {
                EXPECT_FALSE(node.name().isEmpty()) << role.toStdString();
            }
        }
    }
    static void press(const QString& keys) {
        X11Probe::xdotool(QStringList{"key", "--delay", "120"} + keys.split(' '));
        QTest::qWait(150);
    }
    // Starts Quillmere again and gives setup the time it would take to open by itself.
    void relaunchExpectingNoSetup(const char* why) {
        EXPECT_EQ(quillmere.stop(SIGTERM), 0);
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(X11Probe::waitFor(
            [&] { return quillmere.output().contains("Checking onboarding status"); }, 5000));
        QTest::qWait(2500);
        EXPECT_FALSE(setupWindow()) << why;
    }
};
} // namespace

TEST_F(Setup, ANewUserWalksSetupWithTheKeyboardAndQuillmereStartsWorking) {
    ASSERT_TRUE(trayHost.start(probe));
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(quillmere.start());
    const qint64 shownAfter = waitForSetup(started);
    ASSERT_GE(shownAfter, 0) << quillmere.output().toStdString();
    EXPECT_GE(shownAfter, 2500) << "setup opens on its own after the launch's waits, not before";
    EXPECT_EQ(setupWindow()->size(), QSize(700, 700));
    ASSERT_TRUE(X11Probe::waitFor([&] { return control("label", "Welcome").has_value(); }, 5000))
        << "setup starts on Welcome";
    ASSERT_TRUE(focused("push button", "Next"));

    // Space walks the three tabs of How It Works and Permissions, granted in this session.
    for (int i = 0; i < 5; ++i)
        press("space");
    ASSERT_TRUE(X11Probe::waitFor(
        [&] { return control("label", "Pick the apps you'd like to monitor").has_value(); }));
    press("Tab Tab space"); // the search field, then the list: Chat is chosen
    EXPECT_TRUE(X11Probe::waitFor([&] { return control("label", "Monitored apps: 1").has_value(); }));
    expectNamedControls();
    press("shift+Tab shift+Tab");
    ASSERT_TRUE(focused("push button", "Next"));
    for (int i = 0; i < 6; ++i) // Select Apps to Finish
        press("space");
    ASSERT_TRUE(focused("push button", "Get Started")) << "the focus moves on when Next goes";
    EXPECT_FALSE(stored.read()->hasCompletedOnboarding.value_or(false));
    press("Tab space");
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const std::optional<AccessibleNode> box = control("check box", "Launch Quillmere on startup");
        return box && box->hasState("checked");
    }));
    expectNamedControls();
    press("shift+Tab space"); // Get Started
    ASSERT_TRUE(X11Probe::waitFor([&] { return !setupWindow(); }, 3000)) << quillmere.output().toStdString();

    const std::optional<Settings> settings = stored.read();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->hasCompletedOnboarding, true);
    EXPECT_FALSE(settings->lastOnboardingStep.has_value());
    ASSERT_TRUE(settings->cursorAppList.has_value());
    ASSERT_EQ(settings->cursorAppList->size(), 1) << quillmere.output().toStdString();
    EXPECT_EQ(settings->cursorAppList->first().bundleID, "org.example.Chat");
    EXPECT_TRUE(QFile::exists(env.configHome() + "/autostart/quillmere.desktop"));

    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return ChatApp::redPixels(probe, overlayTitle) > 100; }, 3000))
        << "a monitored app's notification brings its icon\n"
        << quillmere.output().toStdString();

    const std::optional<QRect> icon = TrayHost::quillmereIcon(probe);
    ASSERT_TRUE(icon.has_value());
    TrayHost::choose(*icon, {"Down", "Down", "Down", "Return"}); // Center Pointer, offered once setup is done
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }));

    relaunchExpectingNoSetup("a completed setup does not open again");
}

TEST_F(Setup, ClosingSetupAsksAndTheAnswerDecidesTheNextLaunch) {
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    ASSERT_TRUE(focused("push button", "Next"));
    press("Return Escape");
    press("space");
    ASSERT_TRUE(X11Probe::waitFor([&] { return control("label", "Track Apps").has_value(); }));
    press("Escape Return");
    EXPECT_TRUE(control("label", "Track Apps").has_value())
        << "Escape and Return press neither Back nor Next";

    ASSERT_TRUE(probe.closeWindow(setupTitle));
    std::optional<AccessibleNode> never;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return (never = programNode("push button", "No, Don't Show Again")).has_value();
    })) << "the close question is up";
    ASSERT_TRUE(never->doAction("Press"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return !setupWindow(); }, 3000));
    EXPECT_TRUE(
        X11Probe::waitFor([&] { return stored.read() && stored.read()->shouldReopenOnboarding == false; }));
    EXPECT_TRUE(X11Probe::waitFor([&] {
        return quillmere.output().contains("DEBUG: Onboarding not completed - features remain suppressed");
    }));

    relaunchExpectingNoSetup("the answer keeps setup away at the next launch");
}

TEST_F(Setup, QuittingWhileSetupIsOpenAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    EXPECT_EQ(stored.read()->shouldReopenOnboarding, true);
}
