#pragma once

#include <QString>
#include <optional>

// Starting the program when the user logs in: our XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/quillmere.desktop.
class LoginItem {
public:
    // True when that entry exists, is an application entry and is not hidden.
    static bool isEnabled();
    // Writes the entry for the running program; false when it could not be written.
    static bool registerItem();
    // Removes the entry; true when none is left.
    static bool unregisterItem();

private:
    static std::optional<QString> entryPath();
};
