#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Small per-user key/value store ($XDG_CONFIG_HOME/Quillmere/Quillmere.conf, in QSettings' INI format) for
// rate limits, identifiers and local overrides that do not belong in the settings file. The file is read
// and written whole, without QSettings' lock beside it, so nothing found there can make Quillmere wait.
// Where it may not be written (no settings folder, something other than a file at its path), cannot be
// read (it is then left as it is) or a write fails, the values are kept in memory until Quillmere quits;
// each reason is said once.
class UserDefaults {
public:
    // A larger file is not ours: it is moved aside, as a settings file of that size is.
    static constexpr qint64 maxSize = 4 * 1024 * 1024;

    static QVariant value(const QString& key, const QVariant& fallback = {});
    static void setValue(const QString& key, const QVariant& value);
    static void remove(const QString& key);
    // Replaces everything under the group with these values, in one write of the file; why not, when the
    // file could not be written.
    static std::optional<QString> replaceGroup(const QString& group, const QVariantMap& values);
};
