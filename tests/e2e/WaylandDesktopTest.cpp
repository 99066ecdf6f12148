#include "e2e/E2eFixture.h"
#include "e2e/HeadlessWeston.h"
#include "ui/PermissionStatus.h"

#include <QFile>
#include <utility>

namespace {

// A user who finished setup, logged in to a Wayland session (here weston with XWayland, headless) with
// Qt's Wayland plugin installed, as GNOME and Plasma desktops have it.
class WaylandDesktop : public E2eFixture {
protected:
    WaylandDesktop()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        if (!weston.start(qEnvironmentVariable("XDG_RUNTIME_DIR")))
            GTEST_SKIP() << "weston cannot start on this machine: " << weston.problem().toStdString();
        env.set("WAYLAND_DISPLAY", weston.waylandDisplay());
        env.set("XDG_SESSION_TYPE", "wayland");
        env.set("DISPLAY", weston.xDisplay());
        // Qt says which platform plugin it loads.
        env.set("QT_LOGGING_RULES", "qt.qpa.plugin=true");
        expectStderr(QRegularExpression(QStringLiteral("^qt\\.qpa\\.plugin: ")));
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    // The lines of standard error that say why input is limited, once it has said so.
    int limitLines() {
        X11Probe::waitFor([&] { return quillmere.errors().contains(PermissionStatus::limitedInput); }, 10000);
        return int(quillmere.errors().count(PermissionStatus::limitedInput));
    }
    bool loaded(const char* plugin) {
        const QString line = QStringLiteral("Successfully loaded Qt platform plugin \"%1\"").arg(plugin);
        return X11Probe::waitFor([&] { return quillmere.errors().contains(line); }, 10000);
    }

    HeadlessWeston weston;
    QuillmereProcess second;
};

} // namespace

// Quillmere asks Qt for xcb, so everything it shows lives in XWayland's one coordinate space; global
// input is granted there, but the System pane says it is limited, why, and what to do.
TEST_F(WaylandDesktop, ItRunsOnXWaylandAndSaysInputIsLimited) {
    ASSERT_TRUE(quillmere.start());
    EXPECT_TRUE(loaded("xcb")) << quillmere.errors().toStdString();
    EXPECT_FALSE(quillmere.errors().contains("platform plugin \"wayland\""));
    EXPECT_EQ(limitLines(), 1) << quillmere.errors().toStdString();

    // Without a tray here, starting it again opens the running one's settings window.
    checkedProcesses.append(&second);
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForExit(10000), 0) << second.output().toStdString();
    std::optional<AccessibleNode> window;
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return (window = programNode("frame", settingsTitle)).has_value(); }, 15000))
        << quillmere.errors().toStdString();
    const std::optional<AccessibleNode> system = control(*window, "push button", "System");
    ASSERT_TRUE(system && system->doAction("Press"));
    std::optional<AccessibleNode> row;
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            row = window->find("", "Pointer and Keys");
            return row && row->hasState("showing") && row->find("label", PermissionStatus::text(true, true));
        },
        15000));
    EXPECT_EQ(row->description(), PermissionStatus::limitedInput);
    const std::optional<AccessibleNode> why = row->find("label", PermissionStatus::limitedInput);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->hasState("showing"));
    EXPECT_FALSE(row->find("push button", "Enable Pointer and Keys")->hasState("showing"));
    // The log said it once, at the start.
    EXPECT_EQ(limitLines(), 1);
}

// A platform the user chose is kept; input is limited all the same.
TEST_F(WaylandDesktop, APlatformTheUserChoseIsKept) {
    quillmere.userPlatform = QStringLiteral("wayland");
    // Qt's tray code asks its Wayland plugin for a signal only its X11 plugin has; no tray is shown here.
    expectStderr(QRegularExpression(
        QStringLiteral("No such signal QPlatformNativeInterface::systemTrayWindowChanged")));
    ASSERT_TRUE(quillmere.start());
    EXPECT_TRUE(loaded("wayland")) << quillmere.errors().toStdString();
    EXPECT_EQ(limitLines(), 1) << quillmere.errors().toStdString();
}

namespace {

// A user logged in to a Wayland session whose compositor runs no XWayland (here weston, headless).
class WaylandWithoutXWayland : public E2eFixture {
protected:
    WaylandWithoutXWayland()
        : E2eFixture(Needs::nothing) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (!weston.start(qEnvironmentVariable("XDG_RUNTIME_DIR"), HeadlessWeston::XWayland::without))
            GTEST_SKIP() << "weston cannot start on this machine: " << weston.problem().toStdString();
        env.set("WAYLAND_DISPLAY", weston.waylandDisplay());
        env.set("XDG_SESSION_TYPE", "wayland");
    }

    HeadlessWeston weston;
};

} // namespace

// Its pointer, keys and hot keys all need X: whatever Qt platform is chosen, it says in one line what is
// missing and what to do, and exits before it stores or shows anything.
TEST_F(WaylandWithoutXWayland, ItSaysXWaylandIsMissingAndExitsWhateverThePlatform) {
    const QString advice =
        QStringLiteral(": install or enable XWayland, or choose an X11 session at login.\n");
    const std::pair<const char*, QString> displays[] = {
        {nullptr, QStringLiteral("Quillmere needs XWayland on a Wayland session, and DISPLAY is not set")},
        {":4242",
         QStringLiteral("Quillmere needs XWayland on a Wayland session, and :4242 cannot be opened")},
    };
    for (const QString& platform : {QString(), QStringLiteral("wayland"), QStringLiteral("xcb")}) {
        quillmere.userPlatform = platform;
        if (platform.isEmpty()) env.unset("QT_QPA_PLATFORM");
        for (const auto& [display, line] : displays) {
            SCOPED_TRACE(
                ("QT_QPA_PLATFORM=" + platform + " DISPLAY=" + (display ? display : "")).toStdString());
            if (display)
                env.set("DISPLAY", display);
            else
                env.unset("DISPLAY");
            ASSERT_TRUE(quillmere.start({}, false));
            EXPECT_EQ(quillmere.waitForExit(10000), 1);
            EXPECT_EQ(quillmere.errors().toStdString(), (line + advice).toStdString());
            EXPECT_TRUE(quillmere.output().isEmpty()) << quillmere.output().toStdString();
            EXPECT_FALSE(QFile::exists(stored.path())) << "it stored settings";
        }
    }
}
