#include "common/TempEnv.h"
#include "e2e/ChatApp.h"
#include "e2e/NotifyClient.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/TestWindow.h"
#include "e2e/X11Probe.h"
#include "settings/SettingsCoder.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QString overlayTitle = QStringLiteral("Quillmere pointer items");

// A user who watches the app "Chat" (installed as org.example.Chat, windows of class ChatWindow),
// with the items switched off, so that only a notification brings the overlay up.
class Attention : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.ok()) GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(ChatApp::install(env.dataHome(), env.root()));

        Settings settings;
        settings.hasCompletedOnboarding = true;
        settings.cursorAppListActive = false;
        settings.cursorAppList = QList<WatchedApp>{{{}, {}, "org.example.Chat", "Chat"}};
        QFile file(env.configHome() + "/Quillmere.plist");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SettingsCoder::toXml(settings));
        file.close();
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(X11Probe::waitFor([&] { return quillmere.output().contains("start watching NC"); }, 5000))
            << quillmere.output().toStdString();
    }
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
    std::optional<QRect> overlay() const { return probe.shownWindow(overlayTitle); }
    int redPixels() const {
        const auto rect = overlay();
        if (!rect) return 0;
        const QImage shot = probe.grab(*rect);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 60 &&
                         qBlue(shot.pixel(x, y)) < 60;
        return count;
    }

    TempEnv env;
    X11Probe probe;
    QuillmereProcess quillmere;
};
} // namespace

TEST_F(Attention, ANotificationPutsTheIconBesideThePointerUntilTheAppComesForward) {
    TestWindow chat("chatwindow", "ChatWindow");
    TestWindow other("otherwindow", "OtherWindow");
    ASSERT_TRUE(chat.ok() && other.ok());
    QTest::qWait(300);

    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return redPixels() > 100; }, 1000))
        << "the icon shows within a second\n"
        << quillmere.output().toStdString();
    EXPECT_FALSE(quillmere.output().contains("Lunch?")) << "notification texts are not printed";
    const QRect withOneIcon = *overlay();

    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return quillmere.output().contains("not adding again"); }));
    EXPECT_EQ(overlay()->size(), withOneIcon.size()) << "the same app shows one icon";

    X11Probe::xdotool({"windowactivate", "--sync", QString::number(chat.id())});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !overlay(); }, 2000))
        << "bringing the app forward removes its icon, and the last icon closes the overlay";
}

TEST_F(Attention, NotificationsOfOtherAppsChangeNothing) {
    ASSERT_TRUE(NotifyClient::notify("Calculator", "Done", "42"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return quillmere.output().contains("No match found"); }, 2000))
        << quillmere.output().toStdString();
    QTest::qWait(300);
    EXPECT_FALSE(overlay());
}
