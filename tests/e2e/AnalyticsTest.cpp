#include "common/EventLoopWait.h"
#include "e2e/E2eFixture.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/UserDefaults.h"

#include <QJsonArray>
#include <algorithm>
#include <csignal>

namespace {
// The program with its analytics host pointed at a server of this test.
class Analytics : public E2eFixture {
protected:
    explicit Analytics(Needs needs = Needs::display)
        : E2eFixture(needs) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        UserDefaults::setValue("analytics/host", server.url().toString());
        UserDefaults::setValue("analytics/projectKey", "phc_endtoend");
    }
    void start(std::optional<QString> consentDate, std::optional<bool> optedIn,
               const std::function<void(Settings&)>& change = {}) {
        Settings settings = StoredSettings::itemsWithClock();
        if (change) change(settings);
        settings.privacyConsentDate = consentDate;
        settings.analyticsOptedIn = optedIn;
        ASSERT_TRUE(stored.write(settings));
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(waitUntil([&] { return quillmere.output().contains("DEBUG: appSetupComplete"); }));
    }
    std::string requestsSeen() const {
        QStringList targets;
        for (const auto& request : server.requests)
            targets << QString::fromUtf8(request.target);
        return targets.join(", ").toStdString();
    }
    // Menu open, hide and show the items, as a person would in a short session.
    void useTheTrayMenu() {
        ASSERT_TRUE(waitUntil([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }));
        ASSERT_TRUE(waitUntil([&] { return itemsWindow().has_value(); }));
        TrayHost::choose(probe, {"Down", "Return"}); // Hide All Items
        ASSERT_TRUE(waitUntil([&] { return !itemsWindow(); }));
        TrayHost::choose(probe, {"Down", "Return"}); // Show All Items
        TrayHost::movePointerAfterChoosing();
        ASSERT_TRUE(waitUntil([&] { return itemsWindow().has_value(); }));
    }

    LoopbackHttpServer server;
};
} // namespace

TEST_F(Analytics, NothingLeavesBeforeThePrivacyChoice) {
    start(std::nullopt, true);
    runEventLoopFor(15000);
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    runEventLoopFor(300);
    EXPECT_TRUE(server.requests.isEmpty()) << requestsSeen();
}

TEST_F(Analytics, AConsentedLaunchIdentifiesTheInstallationThenRecordsTheLaunch) {
    start(QStringLiteral("2026-12-01T09:00:00Z"), true);
    EXPECT_EQ(quillmere.stop(SIGTERM), 0); // what waits is sent on the way out
    const QList<QJsonObject> records = server.capturedRecords();
    ASSERT_GE(records.size(), 3) << requestsSeen();

    const QString anonymousID = UserDefaults::value("com.quillmere.analytics.anonymousUserID").toString();
    EXPECT_TRUE(anonymousID.startsWith("anon_")) << anonymousID.toStdString();
    EXPECT_EQ(records[0].value("event"), "$identify");
    EXPECT_EQ(records[0].value("distinct_id").toString(), anonymousID);
    EXPECT_TRUE(records[0].value("properties").toObject().value("$set").toObject().contains("os_version"));

    EXPECT_EQ(records[1].value("event"), "app_launch");
    EXPECT_EQ(records[1].value("distinct_id").toString(), anonymousID);
    const QJsonObject launch = records[1].value("properties").toObject();
    for (const char* key : {"run_at_startup_enabled", "accessibility_enabled", "input_monitoring_enabled",
                            "screen_recording_enabled"})
        EXPECT_TRUE(launch.value(key).isBool()) << key;
    EXPECT_EQ(launch.value("cpu_architecture"), "x86_64");
    EXPECT_FALSE(launch.value("os_version").toString().isEmpty());
    EXPECT_EQ(records.last().value("event").toString(), "app_quit") << requestsSeen();

    // The flags were asked for under the same identity.
    bool askedForFlags = false;
    for (const auto& request : server.requests)
        if (request.path() == "/flags")
            askedForFlags = request.json().value("distinct_id").toString() == anonymousID;
    EXPECT_TRUE(askedForFlags) << requestsSeen();
}

TEST_F(Analytics, ARemoteFlagFetchedInOneRunTurnsItsFeatureOnInTheNext) {
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        const QByteArray flags = R"({"flags":{"timer-feature":{"key":"timer-feature","enabled":true}}})";
        return LoopbackHttpServer::Response{200, request.path() == "/flags" ? flags : "{}", {}};
    });
    // With the timers on, the timer reader reports that this profile has no Clock app store.
    expectStderr(QRegularExpression("error: Failed to open timer database: "));
    start(QStringLiteral("2026-12-01T09:00:00Z"), true);
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(server.requests.begin(), server.requests.end(),
                           [](const auto& request) { return request.path() == "/flags"; });
    })) << requestsSeen();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);

    // Kept in Quillmere.conf, the flag is known at the next launch before any fetch: the timer shortcut
    // works.
    server.setHandler([](const auto&) { return LoopbackHttpServer::Response{500, "{}", {}}; });
    start(QStringLiteral("2026-12-01T09:00:00Z"), true, [](Settings& settings) {
        settings.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}}; // Super+Shift+T
    });
    ASSERT_TRUE(waitUntil([&] { return itemsWindow().has_value(); }));
    X11Probe::xdotool({"key", "super+shift+t"});
    EXPECT_TRUE(waitUntil([&] { return probe.shownWindow("Quillmere Timer").has_value(); }))
        << quillmere.output().toStdString();
}

TEST_F(Analytics, ARefusingUsersSessionSendsNothing) {
    ASSERT_TRUE(trayHost.start(probe));
    start(QStringLiteral("2026-12-01T09:00:00Z"), false);
    useTheTrayMenu();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    runEventLoopFor(300);
    EXPECT_TRUE(server.requests.isEmpty()) << requestsSeen();
}

namespace {

// A new user whose first launch opens first-time setup, with the analytics host on the test's server.
class AnalyticsDuringSetup : public Analytics {
protected:
    AnalyticsDuringSetup()
        : Analytics(Needs::accessibility) {}
    void SetUp() override {
        Analytics::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(waitUntil([&] { return probe.shownWindow(setupTitle).has_value(); }, 10000))
            << quillmere.output().toStdString();
    }
    // The button while it is on screen: "Get Started" is in the tree, hidden, until the last step.
    std::optional<AccessibleNode> button(const QString& name) const {
        std::optional<AccessibleNode> found = programNode("push button", name);
        return found && found->hasState("showing") ? found : std::nullopt;
    }
    // The step or tab on screen: the progress dots and the title that a screen reader reads.
    QString whereSetupIs() const {
        const std::optional<AccessibleNode> window = programNode("", setupTitle);
        if (!window) return {};
        QString place;
        for (const AccessibleNode& node : window->descendants())
            if (node.name() == "Setup progress" || (node.role() == "label" && node.hasState("showing")))
                place += node.name() + node.description() + '|';
        return place;
    }
    // Presses Next and waits until setup has moved on.
    void pressNext() {
        std::optional<AccessibleNode> next;
        ASSERT_TRUE(waitUntil([&] { return (next = button("Next")).has_value(); }))
            << "setup shows: " << whereSetupIs().toStdString()
            << (quillmere.running() ? "" : "; the program has ended");
        const QString before = whereSetupIs();
        ASSERT_TRUE(next->doAction("Press"));
        ASSERT_TRUE(waitUntil([&] { return whereSetupIs() != before; }, 10000)) << before.toStdString();
    }
    // Presses Next until the last step offers "Get Started". The step's text can reach the screen reader
    // before the buttons' new states do, so each step waits for one of the two buttons.
    void walkToFinish() {
        for (int presses = 0; presses < 20; ++presses) {
            bool finished = false;
            ASSERT_TRUE(waitUntil([&] {
                return (finished = button("Get Started").has_value()) || button("Next");
            })) << "setup shows: "
                << whereSetupIs().toStdString();
            if (finished) break;
            ASSERT_NO_FATAL_FAILURE(pressNext());
        }
        ASSERT_TRUE(button("Get Started").has_value());
    }
};
} // namespace

TEST_F(AnalyticsDuringSetup, SetupsEventsFollowTheIdentifyOnceTheUserAgrees) {
    walkToFinish();
    runEventLoopFor(10500); // longer than the client's send interval
    EXPECT_TRUE(server.requests.isEmpty()) << "nothing leaves while setup is open: " << requestsSeen();

    ASSERT_TRUE(button("Get Started")->doAction("Press"));
    ASSERT_TRUE(waitUntil([&] { return !probe.shownWindow(setupTitle); }));
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    QStringList names;
    for (const QJsonObject& record : server.capturedRecords())
        names << record.value("event").toString();
    ASSERT_GE(names.size(), 8) << requestsSeen();
    EXPECT_EQ(names.mid(0, 3), (QStringList{"$identify", "app_launch", "onboarding_wizard_opened"}));
    const qsizetype completed = names.indexOf("onboarding_completed");
    ASSERT_GE(completed, 3) << names.join(' ').toStdString();
    EXPECT_EQ(names.mid(completed - 2, 3),
              (QStringList{"onboarding_privacy_choice", "onboarding_step_viewed", "onboarding_completed"}));
    EXPECT_EQ(names.last(), "app_quit");
    EXPECT_GE(names.count("onboarding_step_viewed"), 10) << names.join(' ').toStdString();
}

TEST_F(AnalyticsDuringSetup, AfterAFirstSetupIsDismissedNothingIsSentForTheRestOfTheRun) {
    ASSERT_NO_FATAL_FAILURE(pressNext());
    ASSERT_TRUE(probe.closeWindow(setupTitle));
    std::optional<AccessibleNode> reopen;
    ASSERT_TRUE(waitUntil([&] { return (reopen = button("Yes")).has_value(); }))
        << "the close question is up";
    ASSERT_TRUE(reopen->doAction("Press"));
    ASSERT_TRUE(waitUntil([&] { return !probe.shownWindow(setupTitle); }));
    runEventLoopFor(10500);
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    runEventLoopFor(300);
    EXPECT_TRUE(server.requests.isEmpty()) << requestsSeen();
}

// Qt complained on standard error when a connection that had used TLS was torn down with the program.
TEST_F(Analytics, AnHttpsServiceLeavesNothingOnStandardErrorAtQuit) {
    UserDefaults::setValue("analytics/host", "https://127.0.0.1:1");
    start(QStringLiteral("2026-12-01T09:00:00Z"), true);
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
}
