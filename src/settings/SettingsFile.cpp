#include "settings/SettingsFile.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

SettingsFile::ReadResult SettingsFile::read(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return {ReadStatus::missing, {}};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return {ReadStatus::unreadable, {}};
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError) return {ReadStatus::unreadable, {}};
    return {ReadStatus::ok, std::move(bytes)};
}

std::optional<QString> SettingsFile::write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Could not write the settings file %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

void SettingsFile::moveAside(const QString& path) {
    if (!QFileInfo(path).isFile()) return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".broken-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".broken-%1-%2").arg(stamp).arg(n);
    if (QFile::rename(path, target))
        printLine(QStringLiteral("Moved the unreadable settings file aside to %1").arg(target));
    else
        printLine(QStringLiteral("Could not move the unreadable settings file %1 aside").arg(path));
}
