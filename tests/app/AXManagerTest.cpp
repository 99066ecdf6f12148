/*
 * Feeds hand-built accessibility trees to the shared AXManager and checks the text it reports for
 * each notification, the sender it names and what reaches the log. The tests of texts and senders
 * go through a helper that installs a callback, runs the analysis and returns what was collected;
 * the log test calls the observer callback itself and reads both output streams. The manager is
 * one object for the whole process, so what a test installs on it has to be taken off again.
 */
#include "app/AXManager.h"

#include "common/TempEnv.h"

#include <gtest/gtest.h>

namespace {
AccessibilityElement group(std::optional<QString> description, std::optional<QString> identifier = {},
                           std::optional<QString> title = {}, QList<AccessibilityElement> children = {}) {
    return {"AXGroup", std::move(identifier), std::move(title), std::move(description), std::move(children)};
}
AccessibilityElement application(QList<AccessibilityElement> children) {
    return {"AXApplication", {}, QString("App"), {}, std::move(children)};
}

QStringList reported(const AccessibilityElement& element, QList<NotificationSender>* senders = nullptr) {
    QStringList texts;
    AXManager& manager = AXManager::shared();
    manager.appNotificationObserved = [&](const QString& text, const NotificationSender& sender) {
        texts << text;
        if (senders) senders->append(sender);
    };
    manager.analyzeAXElement(element);
    // The callback holds references to this function's locals, so it is removed before they go out
    // of scope.
    manager.appNotificationObserved = nullptr;
    return texts;
}
} // namespace

TEST(AXManager, WalksEveryGroupOuterFirst) {
    const AccessibilityElement other{"AXButton", {}, {}, QString("Not a group"), {}};
    EXPECT_TRUE(reported(application({other})).isEmpty()) << "only groups report";
    // The first group has no description at all, the second has one that is an empty string.
    EXPECT_TRUE(reported(application({group({}), group(QString())})).isEmpty())
        << "empty descriptions report nothing";

    // The group without a description reports nothing itself, yet the walk still goes on to its
    // child.
    const auto nested = application({group(QString("Outer, a, b"), {}, {}, {group(QString("Inner, c"))}),
                                     group({}, {}, {}, {group(QString("Below an empty group"))})});
    EXPECT_EQ(reported(nested), (QStringList{"Outer, a, b", "Inner, c", "Below an empty group"}));
}

TEST(AXManager, AnyMentionOfWhatsAppIsReportedAsSuch) {
    // The name is found in the identifier, the description or the title, whatever its case; the
    // report is then a fixed text without the sender or the message.
    const AccessibilityElement cases[] = {
        group(QString("Someone, hi"), QString("net.WHATSAPP.Desktop")),
        group(QString("Web WhatsApp, Ann, hi")),
        group(QString("Ann, hi"), {}, QString("WhatsApp Web")),
    };
    for (const auto& element : cases)
        EXPECT_EQ(reported(application({element})), QStringList{"WhatsApp Notification"});
    EXPECT_TRUE(reported(application({group({}, QString("whatsapp"))})).isEmpty())
        << "a description is still needed";
}

TEST(AXManager, NamesTheSenderByTheApplicationAndTheGroupsIdentifier) {
    QList<NotificationSender> senders;
    reported(application({group(QString("App, a"), QString("org.example.App"), QString("a"),
                                {group(QString("App, b"))})}),
             &senders);
    ASSERT_EQ(senders.size(), 2);
    EXPECT_EQ(senders[0].name, "App");
    EXPECT_EQ(senders[0].desktopID, "org.example.App");
    EXPECT_EQ(senders[1].name, "App") << "a nested group has the same sender";
    // The nested group has no identifier and does not take over the one of the group around it.
    EXPECT_FALSE(senders[1].desktopID);

    senders.clear();
    const AccessibilityElement portal{"AXApplication", {}, {}, {}, {group(QString("Title, body"))}};
    reported(portal, &senders);
    ASSERT_EQ(senders.size(), 1);
    EXPECT_TRUE(senders[0].name.isEmpty()) << "the title is not a sender's name";
}

TEST(AXManager, LogsNoNotificationTextAndNoRawControlCharacters) {
    TempEnv env;
    // This variable switches notification texts on in the log, so a value from the surrounding
    // environment could fail the test.
    env.unset("QUILLMERE_DEBUG_NOTIFICATIONS");
    const AccessibilityElement cases[] = {
        {"AXApplication",
         {},
         {},
         {},
         {group(QString("Secret title, secret body"), {}, QString("Secret title"))}},
        {"AXApplication", {}, {}, {}, {group(QString("secret body"))}},
        {"AXApplication",
         {},
         QString("Evil\nforged line"),
         {},
         {group(QString("Evil\nforged line, Secret title"), QString("id\rforged"), QString("Secret title"))}},
    };
    for (const auto& element : cases) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        AXManager::shared().axObserverCallback(element, "AXCreated");
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout() +
                                                   testing::internal::GetCapturedStderr());
        // Leaves out the first letter to match both Secret and secret.
        EXPECT_FALSE(out.contains("ecret")) << out.toStdString();
        EXPECT_FALSE(out.contains("\nforged") || out.contains("\rforged")) << out.toStdString();
    }
}
