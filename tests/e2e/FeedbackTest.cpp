#include "common/LoopbackHttpServer.h"
#include "common/TempEnv.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/TrayHost.h"
#include "e2e/X11Probe.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QString formTitle = QStringLiteral("Send Feedback");

class Feedback : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.ok()) GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
        UserDefaults::setValue(QStringLiteral("services/host"), server.base());
        ASSERT_TRUE(trayHost.start(probe));
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(
            X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000))
            << quillmere.output().toStdString();
    }
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
    bool shown(const QString& title, int timeoutMs = 5000) {
        return X11Probe::waitFor([&] { return probe.shownWindow(title).has_value(); }, timeoutMs);
    }
    bool gone(const QString& title) {
        return X11Probe::waitFor([&] { return !probe.shownWindow(title).has_value(); }, 5000);
    }
    // Opens a new form from the tray menu's "Send Feedback…" (fifth row) and fills it in from the
    // keyboard: the name field has the focus, Tab moves on.
    void openAndFill(const QString& email, const QString& message) {
        TrayHost::choose(*icon, {"Down", "Down", "Down", "Down", "Down", "Return"});
        ASSERT_TRUE(shown(formTitle)) << quillmere.output().toStdString();
        X11Probe::xdotool({"search", "--sync", "--name", formTitle, "windowactivate", "--sync"});
        X11Probe::xdotool({"key", "Tab"});
        X11Probe::xdotool({"type", "--delay", "10", email});
        X11Probe::xdotool({"key", "Tab"});
        X11Probe::xdotool({"type", "--delay", "10", message});
    }
    // Back in the e-mail field, Return presses the default button, Submit.
    static void submit() { X11Probe::xdotool({"key", "--delay", "80", "shift+Tab", "Return"}); }
    static void pressOK() { X11Probe::xdotool({"key", "Return"}); }

    TempEnv env;
    StoredSettings stored{env.configHome()};
    LoopbackHttpServer server;
    X11Probe probe;
    TrayHost trayHost;
    QuillmereProcess quillmere;
    std::optional<QRect> icon;
};
} // namespace

TEST_F(Feedback, TheTrayFormSendsOnceThenKeepsToTheLimit) {
    openAndFill("me@example.org", "The clock is lovely");
    submit();
    ASSERT_TRUE(shown("Thank You!", 15000)) << quillmere.output().toStdString();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path, "/feedback");
    const QJsonObject body = QJsonDocument::fromJson(server.requests[0].body).object();
    EXPECT_EQ(body.keys(), (QStringList{"diagnostics", "email", "message", "name", "posthog_id"}));
    for (const QJsonValue& value : body)
        EXPECT_TRUE(value.isString());
    EXPECT_EQ(body.value("message").toString(), "The clock is lovely");
    EXPECT_EQ(body.value("email").toString(), "me@example.org");
    EXPECT_TRUE(body.value("diagnostics").toString().contains("\nSettings:\n  Spotlight Diameter: "));
    pressOK();
    EXPECT_TRUE(gone("Thank You!"));
    EXPECT_TRUE(gone(formTitle)) << "the form closes after OK";

    openAndFill({}, "And one more thing");
    submit();
    ASSERT_TRUE(shown("Please Wait Before Sending More Feedback"));
    pressOK();
    EXPECT_TRUE(gone("Please Wait Before Sending More Feedback"));
    EXPECT_TRUE(probe.shownWindow(formTitle)) << "the form stays for later";
    EXPECT_EQ(server.requests.size(), 1) << "nothing was sent within the minute";
}

TEST_F(Feedback, AServerErrorIsReportedAndTheNextSubmitIsSent) {
    server.queue({500});
    openAndFill({}, "It crashed");
    submit();
    ASSERT_TRUE(shown("Failed to Send Feedback", 15000)) << quillmere.output().toStdString();
    EXPECT_EQ(server.requests.size(), 1);
    pressOK();
    EXPECT_TRUE(gone("Failed to Send Feedback"));
    submit();
    ASSERT_TRUE(shown("Thank You!", 15000));
    EXPECT_EQ(server.requests.size(), 2) << "a failed send does not count against the limit";
}
