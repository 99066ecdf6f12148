/*
 * Runs observed notifications through the shell and checks which watched apps get an icon, when
 * the overlay window opens and closes, and what is logged. The fixture saves a watch list with its
 * mode, passes a text and sender straight to the notification handler, and reads the icons back
 * from the shared view model. The pointer items keep their own list of active apps, which can hold
 * an app while no overlay exists, so some tests look at both.
 */
#include "Shell.h"
#include "common/TempEnv.h"
#include "overlay/ViewModel.h"
#include "settings/AppConfig.h"

#include <gtest/gtest.h>

namespace {
class AttentionHandling : public ::testing::Test {
protected:
    // Settings and view model are shared by the process, so icons left by an earlier test are
    // cleared here.
    AttentionHandling() {
        AppConfig::shared().loadSettings();
        ViewModel::shared().update([](OverlayState& s) { s.activeApps.clear(); });
    }
    void watch(std::optional<QList<WatchedApp>> apps, bool automatic = true) {
        AppConfig::shared().saveSettings([&](Settings& s) {
            s.cursorAppList = apps;
            s.cursorAppListIsAutomatic = automatic;
        });
    }
    std::string observe(const QString& text, const NotificationSender& sender = {}) {
        testing::internal::CaptureStdout();
        shell.notifications.appNotificationObserved(text, sender);
        return testing::internal::GetCapturedStdout();
    }
    QStringList shownIcons() const {
        QStringList ids;
        for (const auto& app : ViewModel::shared().state().activeApps)
            ids << app.bundleID;
        return ids;
    }
    // Declared before the shell, so the environment is in place before the shell is built and
    // outlives it.
    TempEnv env;
    Shell shell;
    PointerItems& items = shell.items;
};
const WatchedApp mail{{}, {}, "org.example.Mail", "Mail"};
const WatchedApp whatsApp{{}, {}, "net.whatsapp", "WhatsApp"};
const WatchedApp files{{}, {}, "org.gnome.Nautilus", "Files"};
const NotificationSender fromMail{"Mail", std::nullopt};
} // namespace

TEST_F(AttentionHandling, ANotificationOfAWatchedAppShowsItsIconOnce) {
    watch(QList<WatchedApp>{mail, whatsApp});
    // The sender's name may appear in the log, while the rest of the text is replaced by
    // [redacted].
    const std::string first = observe("Mail, Invoice, Please pay", fromMail);
    EXPECT_NE(
        first.find("DEBUG: Partial match found between 'Mail [redacted]' and 'Mail', activating watched app"),
        std::string::npos)
        << first;
    EXPECT_EQ(first.find("Invoice"), std::string::npos) << "notification texts stay private";
    ASSERT_TRUE(items.cursorAppsWindowController()) << "automatic mode creates the overlay";
    // No sender this time: the name at the start of the text is enough to match.
    const std::string second = observe("Mail, Invoice, Please pay");
    EXPECT_NE(second.find("DEBUG: App already in active list, not adding again"), std::string::npos)
        << second;
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Mail"});

    // The fixed text AXManager reports for WhatsApp; it selects the WhatsApp entry though no
    // sender is given.
    observe("WhatsApp Notification");
    EXPECT_EQ(shownIcons(), (QStringList{"org.example.Mail", "net.whatsapp"}));
}

TEST_F(AttentionHandling, NothingToMatchAgainst) {
    // No value and an empty list are different cases: the first logs that there is no watch list,
    // the second that nothing in it matched.
    watch(std::nullopt);
    EXPECT_NE(observe("Mail, a, b").find("DEBUG: No apps in watch list"), std::string::npos);
    watch(QList<WatchedApp>{});
    EXPECT_NE(observe("Mail, a, b", fromMail)
                  .find("DEBUG: No match found for Mail [redacted] in watched apps list"),
              std::string::npos);
    watch(QList<WatchedApp>{mail});
    observe("WhatsApp Notification");
    EXPECT_TRUE(items.activeCursorApps().isEmpty()) << "no WhatsApp in the list and no other name matches";
    EXPECT_FALSE(items.cursorAppsWindowController());
}

TEST_F(AttentionHandling, BringingTheAppForwardDismissesItsIcon) {
    watch(QList<WatchedApp>{mail, whatsApp});
    observe("Mail, a, b");
    observe("WhatsApp Notification");
    // One icon remains, so the overlay must stay open.
    items.removeActiveApp("net.whatsapp");
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Mail"});
    ASSERT_TRUE(items.cursorAppsWindowController());
    items.removeActiveApp("org.example.Unknown");
    EXPECT_TRUE(items.cursorAppsWindowController()) << "an app without an entry changes nothing";
    items.removeActiveApp("org.example.Mail");
    EXPECT_FALSE(items.cursorAppsWindowController()) << "automatic mode closes with the last icon";
}

TEST_F(AttentionHandling, ManualModeWaitsForTheItemsToBeShown) {
    // With automatic mode off no overlay is created, but the app is still remembered as active
    // until the items are toggled on.
    watch(QList<WatchedApp>{mail}, false);
    const std::string out = observe("Mail, a, b");
    EXPECT_NE(out.find("DEBUG: ERROR - cursorAppsWindowController is nil, cannot add app icon"),
              std::string::npos);
    EXPECT_EQ(items.activeCursorApps().size(), 1);
    items.toggleAppActivityIconsAction({});
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Mail"}) << "showing the items shows the waiting icon";
    items.removeActiveApp("org.example.Mail");
    EXPECT_TRUE(items.cursorAppsWindowController()) << "manual mode keeps the overlay open";
}

TEST_F(AttentionHandling, ClearingIconsKeepsTheOverlay) {
    watch(QList<WatchedApp>{mail});
    observe("Mail, a, b");
    // Unlike removing the last icon, clearing them all leaves the overlay open even in automatic
    // mode.
    items.clearActiveAppIcons();
    EXPECT_TRUE(items.activeCursorApps().isEmpty());
    EXPECT_TRUE(shownIcons().isEmpty());
    EXPECT_TRUE(items.cursorAppsWindowController());
    // Mail is no longer active, so this removal finds no entry and does not close the overlay
    // either.
    items.removeActiveApp("org.example.Mail");
    EXPECT_TRUE(items.cursorAppsWindowController());
}

TEST_F(AttentionHandling, ADesktopIdTheNotificationNamesIsMatchedExactlyBeforeAnyName) {
    watch(QList<WatchedApp>{mail, files});
    const std::string out =
        observe("org.gnome.Nautilus, Copied, 3 items", {"org.gnome.Nautilus", QString("org.gnome.Nautilus")});
    EXPECT_NE(out.find("DEBUG: Desktop id match found for org.gnome.Nautilus, activating watched app Files"),
              std::string::npos)
        << out;
    EXPECT_EQ(shownIcons(), QStringList{"org.gnome.Nautilus"});

    items.clearActiveAppIcons();
    // The name points to Mail and the id to Files, so the order of the rules decides which icon
    // appears.
    observe("Mail, Invoice", {"Mail", QString("org.gnome.Nautilus")});
    EXPECT_EQ(shownIcons(), QStringList{"org.gnome.Nautilus"}) << "the id wins over the name";

    items.clearActiveAppIcons();
    // Differs from the watched id only in the small n of nautilus.
    observe("org.gnome.nautilus, Copied", {"org.gnome.nautilus", QString("org.gnome.nautilus")});
    EXPECT_TRUE(shownIcons().isEmpty()) << "ids are compared exactly, and no name rule matches this one";

    observe("Files, Copied", {});
    EXPECT_EQ(shownIcons(), QStringList{"org.gnome.Nautilus"}) << "without an id the names still match";
}

TEST_F(AttentionHandling, NoNotificationTextReachesTheLogAndNoNameForgesALine) {
    // A watched app's name is printed too when it matches, so a line break in it could start a
    // false log line.
    const WatchedApp forging{{}, {}, "org.example.Forge", "Forge\nDEBUG: fake"};
    watch(QList<WatchedApp>{mail, forging});
    // The third field is the quoted form the log must use: the sender's name followed by
    // [redacted], or [redacted] alone when no sender is named. A line break in the name has to
    // appear as a backslash and an n.
    const struct {
        QString text;
        NotificationSender sender;
        const char* shown;
    } cases[] = {
        {"Secret title, secret body", {}, "'[redacted]'"},
        {"secret body", {}, "'[redacted]'"},
        {"Mail, Secret title, secret body", fromMail, "'Mail [redacted]'"},
        {"Evil\nDEBUG: forged, Secret title",
         {"Evil\nDEBUG: forged", std::nullopt},
         "'Evil\\nDEBUG: forged [redacted]'"},
    };
    env.unset("QUILLMERE_DEBUG_NOTIFICATIONS");
    for (const auto& c : cases) {
        // Stderr is captured around observe, which captures stdout itself, so both streams are
        // checked.
        testing::internal::CaptureStderr();
        const QString out = QString::fromStdString(observe(c.text, c.sender)) +
                            QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_FALSE(out.contains("ecret")) << out.toStdString();
        EXPECT_TRUE(out.contains(QString("DEBUG: Notification observed for app: ") + c.shown))
            << out.toStdString();
        // Looks at line starts, since the forged words may still appear within a line once the
        // break is escaped.
        for (const QString& line : out.split('\n'))
            EXPECT_FALSE(line.startsWith("DEBUG: forged") || line.startsWith("DEBUG: fake"))
                << out.toStdString();
    }
    env.set("QUILLMERE_DEBUG_NOTIFICATIONS", "1");
    EXPECT_NE(observe("Secret title, secret body").find("Secret title, secret body"), std::string::npos)
        << "the switch shows the texts";
}
