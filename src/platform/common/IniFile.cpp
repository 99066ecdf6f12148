#include "platform/common/IniFile.h"

#include "platform/common/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

QVariantMap IniFile::read(const QString& path) {
    const QSettings settings(path, QSettings::IniFormat);
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

std::variant<QByteArray, QString> IniFile::encode(const QVariantMap& values, const QString& path) {
    const QFileInfo target(path);
    if (auto failure = SettingsFolder::make(target.absolutePath())) return *failure;
    // Beside the file, so that nothing is written outside the user's folder.
    const QTemporaryDir scratch(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                QStringLiteral("-XXXXXX"));
    if (!scratch.isValid()) return scratch.errorString().simplified();
    const QString file = scratch.filePath(target.fileName());
    {
        QSettings settings(file, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        if (settings.status() != QSettings::NoError) return QStringLiteral("QSettings could not write it.");
    }
    // QSettings makes no file for no values.
    if (values.isEmpty()) return QByteArray();
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly)) return written.errorString();
    return written.readAll();
}
