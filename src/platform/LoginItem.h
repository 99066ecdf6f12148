#pragma once

// Starting the program when the user logs in: our XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/quillmere.desktop.
class LoginItem {
public:
    // True when that entry exists, is an application entry and is not hidden.
    static bool isEnabled();
};
