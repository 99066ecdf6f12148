#include "onboarding/OnboardingEnvironment.h"

#include "onboarding/SystemSettingsLink.h"
#include "platform/AppDirectory.h"
#include "platform/LoginItem.h"
#include "platform/Permissions.h"
#include "platform/SystemPointerSize.h"

namespace {

QList<WatchedApp> scanInstalledApps() {
    QList<WatchedApp> apps;
    for (const DesktopEntry& entry : AppDirectory().applications()) {
        WatchedApp app;
        app.bundleID = entry.id;
        app.displayName = entry.name;
        const QIcon icon = AppDirectory::icon(entry);
        if (!icon.isNull()) app.icon = icon;
        apps.append(app);
    }
    return apps;
}

std::optional<double> readPointerSize() {
    const PointerSizeReading reading = SystemPointerSize::create()->read();
    if (reading.kind != PointerSizeReading::Kind::size) return std::nullopt;
    return reading.factor;
}

} // namespace

OnboardingEnvironment OnboardingEnvironment::system() {
    return {
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .pointerSizeFactor = readPointerSize,
        .accessibilityTrusted = Permissions::accessibilityTrusted,
        .inputMonitoringGranted = Permissions::inputMonitoringGranted,
        .installedApps = scanInstalledApps,
        .launchAtLoginEnabled = LoginItem::isEnabled,
        .setLaunchAtLogin =
            [](bool enabled) { return enabled ? LoginItem::enable() : LoginItem::disable(); },
        .openURL = SystemSettingsLink::open,
    };
}
