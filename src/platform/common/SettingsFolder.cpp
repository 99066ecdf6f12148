/*
 * Derives the user's configuration folder from environment variables each time it is asked, and
 * creates it only through make(). A string returned by path() or fileURL() is the answer, while
 * one returned by make() is the reason it failed, so the two kinds of optional read in opposite
 * ways.
 */
#include "platform/common/SettingsFolder.h"

#include "platform/common/EnvironmentPath.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
QString reasonOf(int error) {
    return QStringLiteral("Its folder cannot be made: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
}

bool isFolder(const QByteArray& name) {
    // stat() follows links, so a link that leads to a folder counts as one.
    struct stat status {};
    return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// As QDir::mkpath makes them, keeping the reason a folder could not be made.
std::optional<QString> makeFolder(const QByteArray& name) {
    if (::mkdir(name.constData(), 0777) == 0) return std::nullopt;
    // EEXIST also comes when a plain file has the name, which is reported as ENOTDIR.
    if (errno == EEXIST) return isFolder(name) ? std::nullopt : std::optional(reasonOf(ENOTDIR));
    const qsizetype parentEnd = name.lastIndexOf('/');
    // Only a missing parent is worth going up for; the recursion stops at a name directly under
    // the root.
    if (errno != ENOENT || parentEnd <= 0) return reasonOf(errno);
    if (auto failure = makeFolder(name.left(parentEnd))) return failure;
    // Tried again now that the parent exists; another process may have made the folder meanwhile,
    // which is as good.
    if (::mkdir(name.constData(), 0777) == 0 || (errno == EEXIST && isFolder(name))) return std::nullopt;
    return reasonOf(errno == EEXIST ? ENOTDIR : errno);
}
} // namespace

std::optional<QString> SettingsFolder::path() {
    // Relative values are invalid by the XDG rules and must be ignored.
    const QString configHome = EnvironmentPath::folder("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
    const QString home = EnvironmentPath::folder("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return std::nullopt;
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

std::optional<QString> SettingsFolder::fileURL(const QString& fileName) {
    const auto folder = path();
    if (!folder) return std::nullopt;
    return *folder + QLatin1Char('/') + fileName;
}

std::optional<QString> SettingsFolder::make(const QString& folder) {
    return makeFolder(QFile::encodeName(QDir::cleanPath(folder)));
}
