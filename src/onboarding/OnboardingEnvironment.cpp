/*
 * Gathers the desktop's answers for first-time setup into one struct of callables. Nothing is
 * queried when system() builds it; each entry asks the desktop when it is called, so a repeated
 * call can give a new answer.
 */
#include "onboarding/OnboardingEnvironment.h"

#include "platform/common/InstalledApplications.h"
#include "platform/common/LoginItem.h"
#include "platform/x11/Permissions.h"
#include "platform/x11/SystemPointerSize.h"
#include "ui/SystemSettingsLink.h"

namespace {

QList<WatchedApp> scanInstalledApps() {
    QList<WatchedApp> apps;
    InstalledApplications& installed = InstalledApplications::shared();
    for (const DesktopEntry& entry : installed.applications()) {
        WatchedApp app;
        app.bundleID = entry.id;
        app.displayName = entry.name;
        const QIcon icon = installed.iconForId(entry.id);
        // An application without an icon is still listed, with the icon field left as WatchedApp
        // sets it.
        if (!icon.isNull()) app.icon = icon;
        apps.append(app);
    }
    return apps;
}

std::optional<double> readPointerSize() {
    const PointerSizeReading reading = SystemPointerSize::create()->read();
    // Any other kind of reading carries no usable factor, so the caller gets an empty optional
    // rather than a made-up size.
    if (reading.kind != PointerSizeReading::Kind::size) return std::nullopt;
    return reading.factor;
}

} // namespace

// Designated initialisers have to follow the order in which the struct declares its fields.
OnboardingEnvironment OnboardingEnvironment::system() {
    return {
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .pointerSizeFactor = readPointerSize,
        .accessibilityTrusted = Permissions::accessibilityTrusted,
        .inputMonitoringGranted = Permissions::inputMonitoringGranted,
        .inputMonitoringLimited = Permissions::inputMonitoringLimited,
        .installedApps = scanInstalledApps,
        .launchAtLoginEnabled = LoginItem::isEnabled,
        .setLaunchAtLogin = [](bool enabled) { return enabled ? LoginItem::enable() : LoginItem::disable(); },
        .openURL = [](const QString& address) { SystemSettingsLink::open(address); },
    };
}
