#include "platform/LoginItem.h"

#include "platform/DesktopEntry.h"
#include "platform/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

std::optional<QString> entryPath() {
    const auto folder = SettingsFolder::path();
    if (!folder) return std::nullopt;
    return *folder + QStringLiteral("/autostart/quillmere.desktop");
}

// Exec= arguments are quoted, with the characters that stay special inside quotes escaped.
QString quotedArgument(QString text) {
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\\\\\"));
    for (const char* special : {"\"", "`", "$"})
        text.replace(QLatin1String(special), QStringLiteral("\\\\") + QLatin1String(special));
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool LoginItem::isEnabled() {
    const auto path = entryPath();
    if (!path) return false;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto entry = DesktopEntry::parse(QStringLiteral("quillmere"), file.fileName(),
                                           file.read(DesktopEntry::maxFileSize + 1));
    return entry && !entry->hidden;
}

QByteArray LoginItem::entryText(const QString& programPath) {
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillmere\nExec=%1\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedArgument(programPath))
        .toUtf8();
}

std::optional<QString> LoginItem::registerItem() {
    const auto path = entryPath();
    if (!path) return QStringLiteral("There is no configuration folder: set HOME or XDG_CONFIG_HOME.");
    if (!QDir().mkpath(QFileInfo(*path).absolutePath()))
        return QStringLiteral("Cannot create the folder of %1").arg(*path);
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.write(entryText(QCoreApplication::applicationFilePath()));
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

std::optional<QString> LoginItem::unregisterItem() {
    const auto path = entryPath();
    if (!path) return QStringLiteral("There is no configuration folder: set HOME or XDG_CONFIG_HOME.");
    QFile file(*path);
    if (!file.exists() || file.remove()) return std::nullopt;
    return file.errorString();
}
