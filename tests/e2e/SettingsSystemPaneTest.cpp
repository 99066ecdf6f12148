/*
 * Drives the running program from outside, through its accessibility tree and its windows on the X
 * server, and checks the permissions popover and the System pane of the settings window. Both
 * fixtures prepare their files and stored settings first and call startWithTrayIcon() after that.
 * The popover tests steer the program by rewriting the permissions file. The analytics test queues
 * replies on a local HTTP server, then compares the requests received with the stored settings.
 * Effects arrive asynchronously, so the tests poll with deadlines instead of looking once.
 */
#include "e2e/E2eFixture.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/UserDefaults.h"

#include <QFile>
#include <algorithm>

namespace {
const QString popoverTitle = QStringLiteral("Quillmere Permissions");

// Every button and check box has a name a screen reader can say.
void expectNamedControls(const AccessibleNode& window) {
    for (const AccessibleNode& node : window.descendants()) {
        const QString role = node.role();
        if (role == "push button" || role == "check box") {
            // EXPECT rather than ASSERT lets the loop go on, so one run reports every nameless
            // control.
            EXPECT_FALSE(node.name().isEmpty()) << role.toStdString() << " without a name";
        }
    }
}

// Waits up to 3 s for the button, then presses it. The result is false both when the button never
// appears and when the action fails; the && keeps an empty optional from being dereferenced.
bool press(const AccessibleNode& within, const QString& button) {
    std::optional<AccessibleNode> control;
    X11Probe::waitFor([&] { return (control = within.find("push button", button)).has_value(); }, 3000);
    return control && control->doAction("Press");
}

// A user who finished setup on a desktop that, by the test's permissions file, grants nothing: the
// permissions popover comes up by the tray icon shortly after the start.
class PermissionsPopover : public E2eFixture {
protected:
    PermissionsPopover()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        // A skip in the base SetUp() returns only from that function, so without this check the
        // rest would still run.
        if (IsSkipped()) return;
        // The file and the variable naming it must exist before the program starts.
        answer("denied");
        env.set("QUILLMERE_TEST_PERMISSIONS_FILE", permissionsFile().toUtf8());
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
        startWithTrayIcon();
    }
    QString permissionsFile() const { return env.root() + "/permissions"; }
    // Replaces the whole file. Truncating matters when the new word is shorter: "denied" written
    // over "granted" would otherwise leave "deniedd". The QFile destructor closes the file, so the
    // word is flushed by the time this returns.
    void answer(const QByteArray& word) const {
        QFile file(permissionsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(word);
    }
    std::optional<QRect> popover() const { return probe.shownWindow(popoverTitle); }
    bool waitForPopover() {
        return X11Probe::waitFor([&] { return popover().has_value(); }, 10000);
    }
    // The element of that name once it reports showing.
    std::optional<AccessibleNode> shown(const QString& name) const {
        std::optional<AccessibleNode> found;
        X11Probe::waitFor([&] { return (found = programNode("", name)) && found->hasState("showing"); },
                          5000);
        return found;
    }
};

// Settings on a profile that has finished setup and agreed to analytics, with the deletion service on
// this machine; the tray's "Settings…" opens the window, and its toolbar the System pane.
class SettingsSystemPane : public E2eFixture {
protected:
    SettingsSystemPane()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        // Stored before the start, so that deletion requests go to the local server.
        UserDefaults::setValue(QStringLiteral("services/host"), server.url().toString());
        Settings settings = StoredSettings::itemsWithClock();
        // A fixed old date and a switch that is on give the deletion test values whose change it
        // can see.
        settings.privacyConsentDate = QStringLiteral("2026-01-01T10:00:00Z");
        settings.experimentalFeaturesOptedIn = true;
        ASSERT_TRUE(stored.write(settings));
        startWithTrayIcon();
        // The launch identifies the installation to the analytics client once the items are up.
        ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 8000))
            << quillmere.output().toStdString();
    }
    // Returns nothing if the window or its "System" button is missing. The wait for the delete
    // button only gives the pane time to appear; its result is dropped, and a caller's own press()
    // waits again.
    std::optional<AccessibleNode> openSystemPane() {
        const std::optional<AccessibleNode> window = openSettingsWindow();
        if (!window || !press(*window, "System")) return std::nullopt;
        X11Probe::waitFor(
            [&] { return window->find("push button", "Delete Anonymous Analytics…").has_value(); });
        return window;
    }
    static bool saying(const AccessibleNode& window, const QString& text, int timeoutMs = 15000) {
        return X11Probe::waitFor(
            [&] {
                // Looked up anew on each poll, since the label may not exist yet when the wait
                // begins.
                const auto label = window.find("label", text);
                return label && label->hasState("showing");
            },
            timeoutMs);
    }

    // GoogleTest builds a new fixture for each test, so the request count starts at zero.
    LoopbackHttpServer server;
};
} // namespace

TEST_F(PermissionsPopover, ItComesUpByTheTrayIconAndAsksBeforeClosing) {
    ASSERT_TRUE(waitForPopover()) << quillmere.output().toStdString();
    const QRect shownAt = *popover();
    EXPECT_GE(shownAt.top(), icon->bottom()) << "below the icon at the top of the screen";
    // With the icon's bottom at 23, for example, the popover's top may lie from 23 to 46.
    EXPECT_LT(shownAt.top() - icon->bottom(), 24);
    EXPECT_TRUE(shownAt.left() <= icon->center().x() && icon->center().x() <= shownAt.right());

    const std::optional<AccessibleNode> panel = shown(popoverTitle);
    ASSERT_TRUE(panel);
    const std::vector<AccessibleNode> nodes = panel->descendants();
    // One word in the file answers for both permissions, so "denied" has to show up twice.
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(),
                            [](const AccessibleNode& node) { return node.name() == "Not Enabled"; }),
              2);
    expectNamedControls(*panel);

    ASSERT_TRUE(press(*panel, "Close"));
    const std::optional<AccessibleNode> alert = shown("Quillmere is not fully configured");
    ASSERT_TRUE(alert) << "closing while a permission is missing asks first";
    EXPECT_TRUE(alert->find("push button", "Continue Configuring"));
    ASSERT_TRUE(press(*alert, "Configure Later in Quillmere Settings"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return !popover(); }, 5000));
}

// Alt+F4 and the window manager's close go through the same question as the Close button.
TEST_F(PermissionsPopover, EveryWayOfClosingItAsksFirst) {
    ASSERT_TRUE(waitForPopover()) << quillmere.output().toStdString();
    const auto asked = [&] { return shown("Quillmere is not fully configured"); };
    // The key press goes to whichever window has the focus, so the popover must be confirmed
    // active first.
    ASSERT_TRUE(X11Probe::waitFor(
        [&] { return probe.activate(popoverTitle) && probe.activeWindowTitle() == popoverTitle; }));
    X11Probe::xdotool({"key", "alt+F4"});
    std::optional<AccessibleNode> alert = asked();
    ASSERT_TRUE(alert) << "Alt+F4 asks";
    ASSERT_TRUE(press(*alert, "Continue Configuring"));
    // The first alert must be gone before the next asked(), which could otherwise find it again.
    // Requiring the program in the tree keeps an exit from passing as a closed alert.
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto app = accessibleProgram();
        return app && !app->find("", "Quillmere is not fully configured");
    }));
    EXPECT_TRUE(popover()) << "continuing keeps the popover";

    ASSERT_TRUE(probe.closeWindow(popoverTitle));
    alert = asked();
    ASSERT_TRUE(alert) << "the window manager's close asks";
    EXPECT_TRUE(popover());
    ASSERT_TRUE(press(*alert, "Configure Later in Quillmere Settings"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return !popover(); }, 5000));
}

TEST_F(PermissionsPopover, ItClosesByItselfOnceBothAreGranted) {
    ASSERT_TRUE(waitForPopover()) << quillmere.output().toStdString();
    answer("granted");
    // It looks every 5 s; the deadline allows one look and a second more.
    EXPECT_TRUE(X11Probe::waitFor([&] { return !popover(); }, 6000));
}

TEST_F(SettingsSystemPane, DeletingTheAnalyticsDataStoresTheOptOutAndAServiceRefusalIsShown) {
    const std::optional<AccessibleNode> window = openSystemPane();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    expectNamedControls(*window);
    EXPECT_TRUE(saying(*window, "Enabled", 3000)) << "this desktop grants both";

    server.queue({204});
    ASSERT_TRUE(press(*window, "Delete Anonymous Analytics…"));
    ASSERT_TRUE(saying(*window, "Analytics data cleared")) << quillmere.output().toStdString();
    // ASSERT, because the next lines index the first request.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path(), "/deletion");
    EXPECT_FALSE(server.requests[0].json().value("posthog_distinct_id").toString().isEmpty());
    const std::optional<Settings> optedOut = stored.read();
    ASSERT_TRUE(optedOut);
    EXPECT_EQ(optedOut->analyticsOptedIn, false);
    EXPECT_EQ(optedOut->experimentalFeaturesOptedIn, false);
    EXPECT_NE(optedOut->privacyConsentDate, QStringLiteral("2026-01-01T10:00:00Z"));

    const QVariant log = UserDefaults::value(QStringLiteral("dataDeletionRequestTimestamps"));
    // Without a valid baseline, the last comparison could pass with both values missing.
    ASSERT_TRUE(log.isValid());
    // 429 is HTTP's "Too Many Requests".
    server.queue({429});
    ASSERT_TRUE(press(*window, "Delete Anonymous Analytics…"));
    EXPECT_TRUE(saying(*window, "Please wait 60 minutes before requesting again."));
    // The second request shows that the press reached the service, so the message follows from its
    // refusal.
    EXPECT_EQ(server.requests.size(), 2);
    // A refused request leaves the recorded timestamps as they were.
    EXPECT_EQ(UserDefaults::value(QStringLiteral("dataDeletionRequestTimestamps")), log);
}

TEST_F(SettingsSystemPane, OpenStartsFirstTimeSetup) {
    const std::optional<AccessibleNode> window = openSystemPane();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(press(*window, "Open…"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(setupTitle).has_value(); }, 5000))
        << quillmere.output().toStdString();
    EXPECT_TRUE(probe.shownWindow(settingsTitle)) << "the settings window stays";
}
