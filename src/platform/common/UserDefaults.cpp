#include "platform/common/UserDefaults.h"

#include "platform/common/SettingsFolder.h"

#include <QSettings>

namespace {
// Found afresh on every use: Qt's own user-scope location is fixed once per process.
QSettings store() {
    if (const auto folder = SettingsFolder::path())
        return QSettings(*folder + QStringLiteral("/Quillmere/Quillmere.conf"), QSettings::IniFormat);
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Quillmere", "Quillmere");
}
} // namespace

QVariant UserDefaults::value(const QString& key, const QVariant& fallback) {
    return store().value(key, fallback);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    store().setValue(key, value);
}

void UserDefaults::remove(const QString& key) {
    store().remove(key);
}

std::optional<QString> UserDefaults::replaceGroup(const QString& group, const QVariantMap& values) {
    QSettings settings = store();
    settings.remove(group);
    settings.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
    if (settings.status() == QSettings::NoError) return std::nullopt;
    return QStringLiteral("Could not write %1").arg(settings.fileName());
}
