/*
 * Reads the version texts compiled into the program and splits the bundle version into what is
 * shown and the commit id.
 */
#include "services/AppInfo.h"

#include "services/BuildInfo.h"

#include <QStringList>

QString AppInfo::version() {
    return QStringLiteral(QUILLMERE_VERSION);
}

QString AppInfo::bundleVersion() {
    return QStringLiteral(QUILLMERE_BUNDLE_VERSION);
}

QString AppInfo::buildString(const QString& bundleVersion) {
    const QStringList parts = bundleVersion.split(QLatin1Char('.'));
    // The dot is tested before the dash, so "42.a1-b" gives "Build 42 (a1-b)"; parts after the
    // second are ignored.
    if (parts.size() >= 2) return QStringLiteral("Build %1 (%2)").arg(parts[0], parts[1]);
    if (bundleVersion.contains(QLatin1Char('-')))
        return QStringLiteral("Build ") + bundleVersion.left(bundleVersion.indexOf(QLatin1Char('-')));
    return QStringLiteral("Build ") + bundleVersion;
}

std::optional<QString> AppInfo::commitID(const QString& bundleVersion) {
    // Text without a dot splits into one part, and "42." has an empty second part, so both give
    // none.
    const QStringList parts = bundleVersion.split(QLatin1Char('.'));
    // The commit is embedded when the program is built; it is never asked of a version-control program.
    if (parts.size() >= 2 && !parts[1].isEmpty()) return parts[1];
    return std::nullopt;
}
