/*
 * Runs the program against a watched chat app and judges it from outside, by the overlay's
 * rectangle, its red pixels and the lines the program prints. The base fixture installs the app,
 * writes the settings and starts the program; the derived fixtures vary only the icon and the
 * starting settings, through two virtual methods. Each test then sends notifications, or moves
 * windows and the pointer, and polls for the effect, since the program reacts in its own time.
 * Where nothing should change, a test first waits for a sign that the program has handled the
 * event and only then checks that no overlay appears.
 */
#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "e2e/NotifyClient.h"
#include "e2e/StoredSettings.h"
#include "e2e/TestWindow.h"
#include "fakes/FakeNotificationDaemon.h"

namespace {
// A user who watches the app "Chat" (installed as org.example.Talk, windows of class ChatWindow),
// with the items switched off, so that only a notification brings the overlay up.
class Attention : public E2eFixture {
protected:
    // GoogleTest calls this once the object is fully constructed, so chatIcon() and
    // startSettings() reach the derived overrides; called from a constructor of this class they
    // would not.
    void SetUp() override {
        E2eFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the rest
        // would still run.
        if (IsSkipped()) return;
        ASSERT_TRUE(ChatApp::install(env, QStringLiteral("org.example.Talk"), chatIcon()));

        Settings settings = startSettings();
        // Set after startSettings() returns, so each derived fixture watches the same app whatever
        // settings it starts from.
        settings.cursorAppList = QList<WatchedApp>{{{}, {}, "org.example.Talk", "Chat"}};
        ASSERT_TRUE(stored.write(settings));
        ASSERT_TRUE(quillmere.start());
        // The watch is in place once the observer is installed.
        ASSERT_TRUE(
            X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 5000))
            << quillmere.output().toStdString() << quillmere.errors().toStdString();
    }
    // The tests take more than 100 red pixels for a drawn icon and expect exactly 0 where the
    // icon's place is blank.
    int redPixels() const { return ChatApp::redPixels(probe, overlayTitle); }
    virtual ChatApp::Icon chatIcon() const { return ChatApp::Icon::pngFile; }
    virtual Settings startSettings() const {
        Settings settings;
        settings.hasCompletedOnboarding = true;
        settings.cursorAppListActive = false;
        return settings;
    }
};

// The same app with its icon only as an SVG in the icon theme.
class AttentionWithSvgIcon : public Attention {
protected:
    ChatApp::Icon chatIcon() const override { return ChatApp::Icon::themedSvg; }
};

// The same app with an icon that cannot be loaded, and the clock beside the pointer, right of it.
class AttentionWithUnloadableIcon : public Attention, public testing::WithParamInterface<ChatApp::Icon> {
protected:
    ChatApp::Icon chatIcon() const override { return GetParam(); }
    // Replaces the base settings instead of extending them: with the clock on, the overlay is
    // already up before a notification comes, which gives the test a rectangle to compare with.
    Settings startSettings() const override {
        Settings settings = StoredSettings::itemsWithClock();
        settings.cursorAppsPlacementAngle = 90;
        return settings;
    }
};
} // namespace

// The icon's slot stays as a blank square of the icon's size: the clock beside it makes room for it.
TEST_P(AttentionWithUnloadableIcon, KeepsABlankSquareInTheStack) {
    const QPoint pointer = nudge({500, 400});
    std::optional<QRect> clockOnly;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (clockOnly = itemsWindow()).has_value(); }, 5000));
    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    std::optional<QRect> withSquare;
    EXPECT_TRUE(X11Probe::waitFor(
        [&] {
            // The pointer goes back to the same point at each poll, because the overlay follows
            // it: only then does a different top left corner mean that the square was added.
            nudge(pointer);
            withSquare = itemsWindow();
            return withSquare && withSquare->topLeft() != clockOnly->topLeft();
        },
        5000))
        << "the clock moves over for the square\n"
        << quillmere.output().toStdString();
    // The expectation above lets the test go on after a timeout, when the last poll may have found
    // no overlay; this stops it before the value is read.
    ASSERT_TRUE(withSquare);
    EXPECT_EQ(withSquare->size(), clockOnly->size()) << "the square is blank: only the clock is drawn";
    EXPECT_EQ(redPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Icons, AttentionWithUnloadableIcon,
                         testing::Values(ChatApp::Icon::missingFile, ChatApp::Icon::themedFifo),
                         [](const testing::TestParamInfo<ChatApp::Icon>& info) {
                             // Any value other than missingFile gets the second name, so a further
                             // icon in the list needs a name of its own: GoogleTest rejects
                             // duplicates.
                             return info.param == ChatApp::Icon::missingFile ? "MissingFile" : "FifoInTheme";
                         });

// Drawn by Qt's SVG icon engine; without it the place would be a blank square.
TEST_F(AttentionWithSvgIcon, TheIconThatComesOnlyAsSvgIsDrawn) {
    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    // On failure the message tells a missing overlay from one that is up without its icon.
    EXPECT_TRUE(X11Probe::waitFor([&] { return redPixels() > 100; }, 5000))
        << "shown: " << itemsWindow().has_value() << "\n"
        << quillmere.output().toStdString() << quillmere.errors().toStdString();
}

TEST_F(Attention, ANotificationPutsTheIconBesideThePointerUntilTheAppComesForward) {
    TestWindow chat("chatwindow", "ChatWindow");
    TestWindow other("otherwindow", "OtherWindow");
    ASSERT_TRUE(chat.ok() && other.ok());
    ASSERT_TRUE(X11Probe::waitFor(
        [&] { return probe.shownWindow("ChatWindow") && probe.shownWindow("OtherWindow"); }));

    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return redPixels() > 100; }, 1000))
        << "the icon shows within a second\n"
        << quillmere.output().toStdString();
    EXPECT_FALSE(quillmere.output().contains("Lunch?")) << "notification texts are not printed";
    // Red pixels were just counted in the overlay, so it is up and has a rectangle to read.
    const QRect withOneIcon = *itemsWindow();

    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    // Waits until the program has dealt with the repeat; a size read earlier could be the old one
    // and prove nothing.
    EXPECT_TRUE(X11Probe::waitFor([&] { return quillmere.output().contains("not adding again"); }));
    EXPECT_EQ(itemsWindow()->size(), withOneIcon.size()) << "the same app shows one icon";

    // With --sync, xdotool waits until the window is active before it exits.
    X11Probe::xdotool({"windowactivate", "--sync", QString::number(chat.id())});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !itemsWindow(); }, 2000))
        << "bringing the app forward removes its icon, and the last icon closes the overlay";
}

TEST_F(Attention, NotificationsOfOtherAppsChangeNothing) {
    ASSERT_TRUE(NotifyClient::notify("Calculator", "Done", "42"));
    // This line shows that the notification was handled, so the quiet 300 ms that follow are not
    // merely a check made too early.
    EXPECT_TRUE(X11Probe::waitFor([&] { return quillmere.output().contains("No match found"); }, 2000))
        << quillmere.output().toStdString();
    EXPECT_TRUE(X11Probe::staysFalse([&] { return itemsWindow().has_value(); }, 300));
}

TEST_F(Attention, AClosedNotificationBringsNoDismissedIconBack) {
    const FakeNotificationDaemon daemon;
    ASSERT_TRUE(daemon.ownsName()) << "another notification daemon runs on this bus";
    TestWindow chat("chatwindow", "ChatWindow");
    TestWindow other("otherwindow", "OtherWindow");
    ASSERT_TRUE(chat.ok() && other.ok());
    ASSERT_TRUE(X11Probe::waitFor(
        [&] { return probe.shownWindow("ChatWindow") && probe.shownWindow("OtherWindow"); }));

    const std::optional<quint32> id = NotifyClient::notifyForId("Chat", "Lunch?", "At noon");
    ASSERT_TRUE(id);
    ASSERT_TRUE(X11Probe::waitFor([&] { return redPixels() > 100; }, 2000))
        << quillmere.output().toStdString();
    // The icon has to be gone before the notification is closed, or an overlay seen later could be
    // the first one still up.
    X11Probe::xdotool({"windowactivate", "--sync", QString::number(chat.id())});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !itemsWindow(); }, 2000));

    ASSERT_TRUE(NotifyClient::closeNotification(*id));
    // The bus keeps this order: once the next notification has been dealt with, so was the close.
    ASSERT_TRUE(NotifyClient::notify("Calculator", "Done", "42"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return quillmere.output().contains("No match found"); }, 2000))
        << quillmere.output().toStdString();
    EXPECT_TRUE(X11Probe::staysFalse([&] { return itemsWindow().has_value(); }, 300))
        << "the closed notification is no new one\n"
        << quillmere.output().toStdString();
    // The two are Chat's and Calculator's; a close counted as a notification would make three.
    EXPECT_EQ(quillmere.output().count("DEBUG: Notification observed"), 2);
}

TEST_F(Attention, AGtkNotificationShowsTheIconOfTheAppItNames) {
    // The first argument equals the id in the watch list that SetUp writes, which is what the
    // match rests on.
    ASSERT_TRUE(NotifyClient::gtkNotify("org.example.Talk", "lunch", "Lunch?", "At noon"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return redPixels() > 100; }, 2000))
        << "matched by its desktop-file id, although no name says Chat\n"
        << quillmere.output().toStdString();
    EXPECT_FALSE(quillmere.output().contains("Lunch?")) << "notification texts are not printed";
}

// Moving the pointer by a warp makes no raw motion, so nothing but the command itself can move the icon.
TEST_F(Attention, TheIconFollowsThePointerToTheCentreAtOnce) {
    nudge({200, 200});
    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return redPixels() > 100; }, 2000))
        << quillmere.output().toStdString();
    // The rounds start at (200,200), (300,200) and (400,200). Even the nearest is 320 + 250 = 570
    // from (720,450), far beyond the 150 allowed, so an icon left behind cannot pass for one that
    // moved.
    for (int round = 0; round < 3; ++round) {
        const QPoint from = nudge({200 + 100 * round, 200});
        ASSERT_TRUE(X11Probe::waitFor([&] {
            const auto shown = itemsWindow();
            // The distance is the horizontal plus the vertical offset: an overlay centred 80 right
            // of and 60 below the pointer is 140 away and passes.
            return shown && (shown->center() - from).manhattanLength() < 150;
        })) << "round "
            << round;
        X11Probe::xdotool({"key", "super+shift+semicolon"});
        // Checked before the icon, so that a failure below concerns the icon and not the shortcut.
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }));
        EXPECT_TRUE(X11Probe::waitFor([&] {
            const auto shown = itemsWindow();
            return shown && (shown->center() - QPoint(720, 450)).manhattanLength() < 150;
        })) << "round "
            << round << ": the icon is at " << itemsWindow()->center().x() << ","
            << itemsWindow()->center().y();
    }
}
