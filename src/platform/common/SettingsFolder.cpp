#include "platform/common/SettingsFolder.h"

#include <QDir>

std::optional<QString> SettingsFolder::path() {
    // Relative values are invalid by the XDG rules and must be ignored.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return std::nullopt;
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

std::optional<QString> SettingsFolder::fileURL(const QString& fileName) {
    const auto folder = path();
    if (!folder) return std::nullopt;
    return *folder + QLatin1Char('/') + fileName;
}
