/*
 * Reads the settings file as raw bytes with a status, replaces it through AtomicFile, and renames
 * an unreadable one out of the way. Failures are returned or printed as text; the contents are not
 * parsed here.
 */
#include "settings/SettingsFile.h"

#include "platform/common/AsideName.h"
#include "platform/common/AtomicFile.h"
#include "platform/common/Log.h"

#include <QFile>
#include <QFileInfo>

SettingsFile::ReadResult SettingsFile::read(const QString& path) {
    const QFileInfo info(path);
    // A link whose target is gone does not exist for QFileInfo, so the second test keeps it from
    // passing as missing; it is reported as unreadable below.
    if (!info.exists() && !info.isSymLink()) return {ReadStatus::missing, {}, {}};
    if (!info.isFile()) return {ReadStatus::unreadable, {}, QStringLiteral("It is not a regular file.")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {ReadStatus::unreadable, {}, file.errorString()};
    // One byte beyond the limit lets a caller recognise an oversized file by its length, as the
    // status is still ok.
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError) return {ReadStatus::unreadable, {}, file.errorString()};
    return {ReadStatus::ok, std::move(bytes), {}};
}

std::optional<QString> SettingsFile::write(const QString& path, const QByteArray& bytes) {
    const auto error = AtomicFile::write(path, bytes);
    if (!error) return std::nullopt;
    return QStringLiteral("Could not write the settings file %1: %2").arg(path, *error);
}

void SettingsFile::moveAside(const QString& path, const QString& reason) {
    if (!QFileInfo(path).isFile()) return;
    const QString target = AsideName::unused(path);
    // QFile::rename does not overwrite, so a target that appears in the meantime makes the move
    // fail.
    if (QFile::rename(path, target))
        printLine(QStringLiteral("Moved the unreadable settings file aside to %1: %2").arg(target, reason));
    else
        printLine(
            QStringLiteral("Could not move the unreadable settings file %1 aside: %2").arg(path, reason));
}
