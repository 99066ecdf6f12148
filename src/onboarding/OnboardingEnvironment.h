#pragma once

#include "settings/WatchedApp.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What first-time setup asks of the desktop, gathered so that tests can stand in for it.
struct OnboardingEnvironment {
    std::function<QDateTime()> now;
    // The system pointer size as a factor of the default size; none when it cannot be read.
    std::function<std::optional<double>()> pointerSizeFactor;
    std::function<bool()> accessibilityTrusted;
    std::function<bool()> inputMonitoringGranted;
    // Granted, but only over X11 windows (a Wayland session).
    std::function<bool()> inputMonitoringLimited;
    // The installed applications, each with its icon.
    std::function<QList<WatchedApp>()> installedApps;
    std::function<bool()> launchAtLoginEnabled;
    // Adds or removes the start-up entry; the reason when that failed.
    std::function<std::optional<QString>(bool enabled)> setLaunchAtLogin;
    std::function<void(const QString& url)> openURL;

    // The real desktop.
    static OnboardingEnvironment system();
};
