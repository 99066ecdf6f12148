#pragma once

#include <QString>
#include <optional>

// Whether the X11 display the program is meant for can be opened, asked before Qt tries (Qt aborts
// the process when it cannot). On a Wayland session that display is XWayland's, needed whatever Qt
// platform is chosen; elsewhere a Qt platform other than xcb chosen in QT_QPA_PLATFORM is not checked.
class DisplayCheck {
public:
    // One line saying what is missing and what to do; none when the display opens.
    static std::optional<QString> problem();
};
