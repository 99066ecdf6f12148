#pragma once

#include "platform/common/NotificationSender.h"
#include "platform/dbus/NotificationCentreObserver.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Watches the desktop's notifications and hands the text of every notification group to the
// application. It remembers nothing of what it reported.
class AXManager : public QObject {
    Q_OBJECT
public:
    static AXManager& shared();

    // Installs one more observer; every installed observer reports every notification. False when the
    // observer could not be installed.
    bool watchProcessWithID(qint64 pid);
    // What every installed observer runs for each element created or destroyed.
    void axObserverCallback(const AccessibilityElement& element, const QString& notification);
    void analyzeAXElement(const AccessibilityElement& element);
    void findGroups(const AccessibilityElement& element);

    // Where the text of each notification group goes, with what the notification tells of its sender;
    // the application delegate installs it.
    std::function<void(const QString&, const NotificationSender&)> appNotificationObserved;

private:
    // applicationName: the title of the application element the walk started from, if any.
    void findGroups(const AccessibilityElement& element, const QString& applicationName);
    void reportGroup(const AccessibilityElement& group, const QString& applicationName);

    std::vector<std::unique_ptr<NotificationCentreObserver>> observers;
};
