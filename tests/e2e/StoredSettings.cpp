/*
 * Converts Settings to and from a property list file through SettingsCoder. Nothing is cached:
 * each read opens the file again, so a test can poll for what the running program has stored.
 */
#include "e2e/StoredSettings.h"

#include "platform/common/PlistValue.h"
#include "settings/SettingsCoder.h"

#include <QFile>

StoredSettings::StoredSettings(QString configHome)
    : folder(std::move(configHome)) {}

QString StoredSettings::path() const {
    return folder + "/Quillmere.plist";
}

bool StoredSettings::write(const Settings& settings) const {
    QFile file(path());
    return file.open(QIODevice::WriteOnly) && file.write(SettingsCoder::toXml(settings)) > 0;
}

std::optional<Settings> StoredSettings::read() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    try {
        // A file caught in mid-write makes the parser throw; turning that into an empty result
        // lets a polling caller simply try again.
        return SettingsCoder::fromXml(file.readAll());
    } catch (const PlistError&) {
        return std::nullopt;
    }
}

std::optional<bool> StoredSettings::cursorAppListActive() const {
    const auto settings = read();
    // Empty has two causes here: no readable file, or a file that leaves this setting unset.
    return settings ? settings->cursorAppListActive : std::nullopt;
}

Settings StoredSettings::itemsWithClock() {
    Settings settings;
    settings.hasCompletedOnboarding = true;
    settings.cursorAppListActive = true;
    settings.cursorAdditionShowClock = true;
    settings.clockFormatEnum = QStringLiteral("timeShort");
    return settings;
}
