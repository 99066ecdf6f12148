/*
 * Reads and writes settings in one per-user INI file. Each call opens its own short-lived
 * QSettings, which saves pending changes when it is destroyed.
 */
#include "platform/UserDefaults.h"

#include <QSettings>

namespace {
QSettings store() {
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
