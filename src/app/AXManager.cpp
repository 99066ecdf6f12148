/*
 * Turns the desktop's notifications into calls of one callback. Each started observer signals
 * element trees as they are created and destroyed, and both kinds take the same path: the tree is
 * walked depth first, and every group found is logged and, if it has text, handed to
 * appNotificationObserved with its sender. The application's title is read once at the root and
 * carried down the walk. Group titles and descriptions are logged only in their shown form, while
 * the callback gets the raw text or a fixed WhatsApp wording.
 */
#include "app/AXManager.h"

#include "platform/common/Log.h"
#include "platform/common/NotificationPrivacy.h"
#include "platform/common/PrintableText.h"

namespace {
const Log& log() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("AXManager"));
    return instance;
}

bool mentionsWhatsApp(const std::optional<QString>& text) {
    return text && text->toLower().contains(QLatin1String("whatsapp"));
}

// Role and children are listed for every element, the rest only when present: an element with just
// a title gives "(AXRole, AXTitle, AXChildren)".
QString attributeNames(const AccessibilityElement& element) {
    QStringList names{QStringLiteral("AXRole")};
    if (element.title) names << QStringLiteral("AXTitle");
    if (element.identifier) names << QStringLiteral("AXIdentifier");
    if (element.description) names << QStringLiteral("AXAttributedDescription");
    names << QStringLiteral("AXChildren");
    return QStringLiteral("(") + names.join(QStringLiteral(", ")) + QStringLiteral(")");
}
} // namespace

AXManager& AXManager::shared() {
    static AXManager manager;
    return manager;
}

bool AXManager::watchProcessWithID(qint64 pid) {
    Q_UNUSED(pid); // The bus carries every application's notifications, whoever shows them.
    auto observer = std::make_unique<NotificationCentreObserver>();
    // An observer that fails to start is destroyed on return and never joins the list, so a later
    // call can try again.
    if (!observer->start()) {
        log().info(QStringLiteral("Privacy > Accessibility NOT Active"));
        return false;
    }
    log().info(QStringLiteral("Installing AX Runloop"));
    connect(observer.get(), &NotificationCentreObserver::elementCreated, this,
            [this](const AccessibilityElement& element) {
                axObserverCallback(element, QStringLiteral("AXCreated"));
            });
    // Destroyed elements are analysed like created ones, so the same group text can reach the
    // callback once for each signal.
    connect(observer.get(), &NotificationCentreObserver::elementDestroyed, this,
            [this](const AccessibilityElement& element) {
                axObserverCallback(element, QStringLiteral("AXUIElementDestroyed"));
            });
    observers.push_back(std::move(observer));
    return true;
}

void AXManager::axObserverCallback(const AccessibilityElement& element, const QString& notification) {
    if (notification == QLatin1String("AXCreated")) {
        log().info(QStringLiteral("N: %1: / Role: %2 / Title: %3")
                       .arg(notification, element.role,
                            element.title ? printableText(*element.title) : QStringLiteral("(null)")));
    }
    analyzeAXElement(element);
}

void AXManager::analyzeAXElement(const AccessibilityElement& element) {
    findGroups(element);
}

void AXManager::findGroups(const AccessibilityElement& element) {
    const bool application = element.role == QLatin1String("AXApplication");
    // An empty name stands for a root that is no application or has no title.
    findGroups(element, application ? element.title.value_or(QString()) : QString());
}

void AXManager::findGroups(const AccessibilityElement& element, const QString& applicationName) {
    // Only descendants are examined: a root that is itself a group is not reported. A group is
    // reported before the groups nested in it.
    for (const AccessibilityElement& child : element.children) {
        if (child.role == QLatin1String("AXGroup")) reportGroup(child, applicationName);
        findGroups(child, applicationName);
    }
}

void AXManager::reportGroup(const AccessibilityElement& group, const QString& applicationName) {
    log().info(QStringLiteral("Notification element attributes: %1").arg(attributeNames(group)));
    log().info(QStringLiteral("Notification element role: %1, title: %2")
                   .arg(group.role, group.title ? shownPrivateText(*group.title) : QStringLiteral("(null)")));
    if (group.identifier)
        log().info(
            QStringLiteral("Notification element identifier: %1").arg(printableText(*group.identifier)));
    // A group without text has been logged by now but never reaches the callback.
    if (!group.description || group.description->isEmpty()) return;
    const QString& text = *group.description;
    const NotificationSender sender{applicationName, group.identifier};
    const QString shown = shownNotificationText(text, sender);
    log().info(QStringLiteral("Notification description: %1").arg(shown));
    const bool whatsApp =
        mentionsWhatsApp(group.identifier) || mentionsWhatsApp(text) || mentionsWhatsApp(group.title);
    if (whatsApp)
        log().info(QStringLiteral("WhatsApp notification detected: %1").arg(shown));
    else
        log().info(QStringLiteral("Notification from app: %1").arg(shown));
    // One mention in the identifier, text or title is enough to replace the text with the fixed
    // wording; the sender is passed unchanged either way.
    if (appNotificationObserved)
        appNotificationObserved(whatsApp ? QStringLiteral("WhatsApp Notification") : text, sender);
}
