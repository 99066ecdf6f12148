#include "app/AXManager.h"

#include <gtest/gtest.h>

namespace {
AccessibilityElement group(std::optional<QString> description, std::optional<QString> identifier = {},
                           std::optional<QString> title = {}, QList<AccessibilityElement> children = {}) {
    return {"AXGroup", std::move(identifier), std::move(title), std::move(description), std::move(children)};
}
AccessibilityElement application(QList<AccessibilityElement> children) {
    return {"AXApplication", {}, QString("App"), {}, std::move(children)};
}

QStringList reported(const AccessibilityElement& element) {
    QStringList texts;
    AXManager& manager = AXManager::shared();
    manager.appNotificationObserved = [&texts](const QString& text) { texts << text; };
    manager.analyzeAXElement(element);
    manager.appNotificationObserved = nullptr;
    return texts;
}
} // namespace

TEST(AXManager, WalksEveryGroupOuterFirst) {
    const AccessibilityElement other{"AXButton", {}, {}, QString("Not a group"), {}};
    EXPECT_TRUE(reported(application({other})).isEmpty()) << "only groups report";
    EXPECT_TRUE(reported(application({group({}), group(QString())})).isEmpty())
        << "empty descriptions report nothing";

    const auto nested = application({group(QString("Outer, a, b"), {}, {}, {group(QString("Inner, c"))}),
                                     group({}, {}, {}, {group(QString("Below an empty group"))})});
    EXPECT_EQ(reported(nested), (QStringList{"Outer, a, b", "Inner, c", "Below an empty group"}));
}

TEST(AXManager, AnyMentionOfWhatsAppIsReportedAsSuch) {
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
