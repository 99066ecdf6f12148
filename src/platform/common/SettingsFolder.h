#pragma once

#include <QString>
#include <optional>

// The per-user folder that holds our settings file: $XDG_CONFIG_HOME, else ~/.config.
class SettingsFolder {
public:
    // None when neither an absolute $XDG_CONFIG_HOME nor a home folder is known.
    static std::optional<QString> path();
    // The file of that name directly inside the folder; the name is one path component.
    static std::optional<QString> fileURL(const QString& fileName);
    // Makes that folder and the missing ones above it; when it cannot, why (one sentence with the system's
    // reason).
    static std::optional<QString> make(const QString& folder);
};
