#pragma once

#include <QString>

// Names of the change notifications posted on NotificationCenter::defaultCenter() after a change
// has been saved and applied.
namespace NotificationNames {
inline const QString hideFromScreenshotsChanged = QStringLiteral("hideFromScreenshotsChanged");
inline const QString analyticsConsentDidChange = QStringLiteral("analyticsConsentDidChange");
inline const QString prefsLayoutSettingsDidChange = QStringLiteral("prefsLayoutSettingsDidChange");
inline const QString prefsTransparencySettingsDidChange =
    QStringLiteral("prefsTransparencySettingsDidChange");
inline const QString timerContentDidChange = QStringLiteral("timerContentDidChange");
// Posted by AppConfig when whether (or why) a saved change is not in the settings file changes.
inline const QString unsavedSettingsDidChange = QStringLiteral("unsavedSettingsDidChange");
} // namespace NotificationNames
