#pragma once

#include "settings/Settings.h"

#include <QString>
#include <optional>

// The settings file of the program under test, written and read back as a person editing it would.
class StoredSettings {
public:
    explicit StoredSettings(QString configHome);
    QString path() const;
    bool write(const Settings& settings) const;
    // None while the file is missing or half written.
    std::optional<Settings> read() const;
    std::optional<bool> cursorAppListActive() const;

    // Setup completed and the items on, with a short clock so that they always show.
    static Settings itemsWithClock();

private:
    QString folder;
};
