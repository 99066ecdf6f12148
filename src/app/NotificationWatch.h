#pragma once

#include "app/NotificationMatcher.h"
#include "platform/common/NotificationSender.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

class AppConfig;
class AXManager;
class PointerItems;

// Watches the desktop's notifications, retrying while the session bus refuses the watch, and gives the
// monitored application each notification belongs to its icon beside the pointer. Main thread only.
class NotificationWatch : public QObject {
    Q_OBJECT
public:
    // Receives the notifications the manager reports from now until it is destroyed.
    NotificationWatch(PointerItems& items, AXManager& axManager, const AppConfig& config,
                      QObject* parent = nullptr);
    ~NotificationWatch() override;

    void startWatchingNotificationCenter();
    void startAccessibilityPrefsTimer();

    // A notification's text: the monitored application it belongs to gets its icon beside the pointer.
    // A desktop-file id the notification names is matched exactly first, before any rule on names.
    void appNotificationObserved(const QString& text, const NotificationSender& sender);

private:
    static std::optional<WatchedApp>
    desktopIDMatchingApp(const NotificationSender& sender,
                         const QList<NotificationMatcher::Candidate>& candidates);
    static std::optional<WatchedApp> matchingApp(const QString& text, const NotificationSender& sender,
                                                 const QString& shown,
                                                 const QList<NotificationMatcher::Candidate>& candidates);

    PointerItems& items;
    AXManager& axManager;
    const AppConfig& config;
    std::unique_ptr<QTimer> accessibilityPrefsTimer;
};
