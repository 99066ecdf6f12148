#include "Shell.h"
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/UserDefaults.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// A shortcut marks the command it runs; the command's event reports the mark, which then goes, so the
// same command from the menu right after reports none.
TEST(MenuCommands, EachCommandReportsTheShortcutMarkOnce) {
    TempEnv env;
    AppConfig::shared().loadSettings();
    Shell shell;
    MenuCommands& commands = shell.commands;
    const struct {
        const QString& event;
        std::function<void()> fromShortcut;
        std::function<void()> fromMenu;
    } cases[] = {
        {AnalyticsEvent::actionShowOrHideAdditions, [&] { commands.toggleAppActivityIcons(); },
         [&] { commands.toggleAppActivityIconsAction("menu"); }},
        {AnalyticsEvent::actionClearAppIcons, [&] { commands.clearActiveAppIcons(); },
         [&] { commands.clearActiveAppIcons(); }},
        {AnalyticsEvent::actionCenterCursor, [&] { commands.centerCursorAction(); },
         [&] { commands.centerCursorAction(); }},
    };
    for (const auto& c : cases) {
        commands.setAnalyticsActionIsShortcut(true);
        c.fromShortcut();
        c.fromMenu();
        EXPECT_EQ(shell.hotkeyFlags(c.event), (QList<bool>{true, false})) << c.event.toStdString();
    }
}

// A release feed's version is shown as written: read as markup, an image of /dev/zero ended the program
// and a link opened any address.
TEST(MenuCommands, TheUpdateDialogShowsTheFeedsVersionAsPlainText) {
    for (const QString& version : {QStringLiteral("9.9<img src=\"/dev/zero\">"),
                                   QStringLiteral("9.9<a href=\"file:///etc/passwd\">…</a>")}) {
        TempEnv env;
        LoopbackHttpServer feed;
        feed.setHandler([&](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response{
                200, "<rss xmlns:sparkle=\"s\"><channel><item><enclosure url=\"https://example.org/q.deb\" "
                     "sparkle:shortVersionString=\"" +
                         version.toHtmlEscaped().toUtf8() + "\"/></item></channel></rss>"};
        });
        UserDefaults::setValue("updates/feedURL", feed.url().toString() + "/feed");
        AppConfig::shared().loadSettings();
        Shell shell;
        std::optional<std::pair<Qt::TextFormat, QString>> shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            box->grab(); // laid out and painted, as on screen
            shown = {box->textFormat(), box->text()};
            watch.stop();
            box->button(QMessageBox::No)->click();
        });
        watch.start(10);
        shell.commands.checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }));
        EXPECT_EQ(shown->first, Qt::PlainText);
        EXPECT_EQ(shown->second, "Quillmere " + version + " is available. Open its download page?");
    }
}

// Asked again while its answer shows (from a desktop's panel, whose menu the answer does not block), the
// check brings that answer forward and opens no second one; closed, it is asked afresh.
TEST(MenuCommands, AskingForUpdatesWhileTheAnswerShowsOpensNoSecondAnswer) {
    TempEnv env;
    AppConfig::shared().loadSettings();
    Shell shell;
    for (int round = 1; round <= 2; ++round) {
        int asks = 0;
        QList<QPointer<QMessageBox>> seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (!seen.contains(box)) seen << box;
            // Each answer that opens is closed in the end, so that a second one cannot hold the test. Asked
            // outside this handler: a second answer's own loop would hold the timer's next turn.
            if (asks < 2) {
                ++asks;
                QMetaObject::invokeMethod(
                    &shell.commands, [&] { shell.commands.checkForUpdates(); }, Qt::QueuedConnection);
            } else {
                box->button(QMessageBox::Ok)->click();
            }
        });
        watch.start(10);
        shell.commands.checkForUpdates();
        EXPECT_EQ(asks, 2) << round;
        EXPECT_EQ(seen.size(), 1) << round;
    }
}
