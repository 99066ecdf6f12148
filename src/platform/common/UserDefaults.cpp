#include "platform/common/UserDefaults.h"

#include "platform/common/Log.h"
#include "platform/common/SettingsFolder.h"
#include "platform/common/WriteTarget.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
const Log& defaultsLog() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("UserDefaults"));
    return instance;
}

// Found afresh on every use: Qt's own user-scope location is fixed once per process.
QString storePath() {
    if (const auto folder = SettingsFolder::path())
        return *folder + QStringLiteral("/Quillmere/Quillmere.conf");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quillmere/Quillmere.conf");
}

// The values of a store that may not be written (it is, or links to, a FIFO or a device): kept for this run,
// the file left alone, which Qt would otherwise read (and wait on) and rename its own file over.
struct Unsavable {
    QString path;
    QVariantMap values;
};

// The values kept in memory for the store at the path, or none when the file may be used. The reason is
// said once per path.
QVariantMap* unsavable(const QString& path) {
    static Unsavable kept;
    if (kept.path == path) return &kept.values;
    const auto refusal = WriteTarget::refusal(path);
    if (!refusal) return nullptr;
    defaultsLog().warning(
        QStringLiteral("Quillmere cannot save %1: %2 Its values are kept until Quillmere quits.")
            .arg(path, *refusal));
    kept = {path, {}};
    return &kept.values;
}

void removeWithin(QVariantMap& values, const QString& key) {
    values.remove(key);
    const QString prefix = key + QLatin1Char('/');
    for (auto it = values.begin(); it != values.end();)
        it = it.key().startsWith(prefix) ? values.erase(it) : std::next(it);
}
} // namespace

QVariant UserDefaults::value(const QString& key, const QVariant& fallback) {
    const QString path = storePath();
    if (const QVariantMap* kept = unsavable(path)) return kept->value(key, fallback);
    return QSettings(path, QSettings::IniFormat).value(key, fallback);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    const QString path = storePath();
    if (QVariantMap* kept = unsavable(path))
        kept->insert(key, value);
    else
        QSettings(path, QSettings::IniFormat).setValue(key, value);
}

void UserDefaults::remove(const QString& key) {
    const QString path = storePath();
    if (QVariantMap* kept = unsavable(path))
        removeWithin(*kept, key);
    else
        QSettings(path, QSettings::IniFormat).remove(key);
}

std::optional<QString> UserDefaults::replaceGroup(const QString& group, const QVariantMap& values) {
    const QString path = storePath();
    if (QVariantMap* kept = unsavable(path)) {
        removeWithin(*kept, group);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            kept->insert(group + QLatin1Char('/') + it.key(), it.value());
        return std::nullopt;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.remove(group);
    settings.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
    if (settings.status() == QSettings::NoError) return std::nullopt;
    return QStringLiteral("Could not write %1").arg(settings.fileName());
}
