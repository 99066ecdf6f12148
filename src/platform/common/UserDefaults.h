#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Small per-user key/value store ($XDG_CONFIG_HOME/Quillmere/Quillmere.conf) for rate limits,
// identifiers and local overrides that do not belong in the settings file.
class UserDefaults {
public:
    static QVariant value(const QString& key, const QVariant& fallback = {});
    static void setValue(const QString& key, const QVariant& value);
    static void remove(const QString& key);
    // Replaces everything under the group with these values, in one write of the file; why not, when the
    // file could not be written.
    static std::optional<QString> replaceGroup(const QString& group, const QVariantMap& values);
};
