#pragma once

#include <QString>
#include <optional>

// Starting the program when the user logs in: our XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/quillmere.desktop.
class LoginItem {
public:
    // True when that entry exists, is an application entry and is not hidden.
    static bool isEnabled();
    // Writes the entry for this program; the reason when it could not be written.
    static std::optional<QString> registerItem();
    // Removes the entry; an entry that is not there is no failure.
    static std::optional<QString> unregisterItem();
    // The entry's text for a program at that path.
    static QByteArray entryText(const QString& programPath);
};
