#include "platform/LoginItem.h"

#include "platform/DesktopEntry.h"
#include "platform/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// The Exec key's quoting: the path in double quotes, with the four reserved characters escaped.
QString quotedForExec(const QString& path) {
    QString quoted = path;
    for (const QChar reserved : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        quoted.replace(reserved, QStringLiteral("\\") + reserved);
    // The desktop file format itself reads backslashes as escapes, so each is written twice.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

std::optional<QString> LoginItem::entryPath() {
    const auto folder = SettingsFolder::path();
    if (!folder) return std::nullopt;
    return *folder + QStringLiteral("/autostart/quillmere.desktop");
}

bool LoginItem::isEnabled() {
    const auto path = entryPath();
    if (!path) return false;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto entry = DesktopEntry::parse(QStringLiteral("quillmere"), file.fileName(),
                                           file.read(DesktopEntry::maxFileSize + 1));
    return entry && !entry->hidden;
}

bool LoginItem::registerItem() {
    const auto path = entryPath();
    const QString program = QCoreApplication::applicationFilePath();
    // A line break would end the Exec key early and let the rest be read as further keys.
    if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r'))) return false;
    if (!path || !QDir().mkpath(QFileInfo(*path).absolutePath())) return false;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillmere\nExec=") +
                          quotedForExec(program) + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    file.write(entry.toUtf8());
    return file.commit();
}

bool LoginItem::unregisterItem() {
    const auto path = entryPath();
    return path && (!QFile::exists(*path) || QFile::remove(*path));
}
