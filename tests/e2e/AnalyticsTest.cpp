#include "common/EventLoopWait.h"
#include "common/LoopbackHttpServer.h"
#include "common/TempEnv.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/TrayHost.h"
#include "e2e/X11Probe.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QString overlayTitle = QStringLiteral("Quillmere pointer items");

// The program with its analytics host pointed at a server of this test.
class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.ok()) GTEST_SKIP() << "needs an X display";
        UserDefaults::setValue("analytics/host", server.url().toString());
        UserDefaults::setValue("analytics/projectKey", "phc_endtoend");
    }
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
    void start(std::optional<QString> consentDate, std::optional<bool> optedIn) {
        Settings settings = StoredSettings::itemsWithClock();
        settings.privacyConsentDate = consentDate;
        settings.analyticsOptedIn = optedIn;
        ASSERT_TRUE(StoredSettings(env.configHome()).write(settings));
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
        std::optional<QRect> icon;
        ASSERT_TRUE(waitUntil([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }));
        ASSERT_TRUE(waitUntil([&] { return probe.shownWindow(overlayTitle).has_value(); }));
        TrayHost::choose(*icon, {"Down", "Return"}); // Hide All Items
        ASSERT_TRUE(waitUntil([&] { return !probe.shownWindow(overlayTitle); }));
        TrayHost::choose(*icon, {"Down", "Return"}); // Show All Items
        ASSERT_TRUE(waitUntil([&] { return probe.shownWindow(overlayTitle).has_value(); }));
    }

    TempEnv env;
    LoopbackHttpServer server;
    X11Probe probe;
    QuillmereProcess quillmere;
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
    EXPECT_EQ(records.last().value("event"), "app_quit");

    // The flags were asked for under the same identity.
    bool askedForFlags = false;
    for (const auto& request : server.requests)
        if (request.path() == "/flags")
            askedForFlags = request.json().value("distinct_id").toString() == anonymousID;
    EXPECT_TRUE(askedForFlags) << requestsSeen();
}

TEST_F(Analytics, ARefusingUsersSessionSendsNothing) {
    TrayHost trayHost;
    ASSERT_TRUE(trayHost.start(probe));
    start(QStringLiteral("2026-12-01T09:00:00Z"), false);
    useTheTrayMenu();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    runEventLoopFor(300);
    EXPECT_TRUE(server.requests.isEmpty()) << requestsSeen();
}
