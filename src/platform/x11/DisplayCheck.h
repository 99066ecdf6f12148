#pragma once

#include <QString>
#include <optional>

// Whether the X11 display the program is meant for can be opened, asked before Qt tries (Qt aborts
// the process when it cannot). A Qt platform other than xcb chosen in QT_QPA_PLATFORM is not checked.
class DisplayCheck {
public:
    // One line saying what is missing; none when the display opens.
    static std::optional<QString> problem();
};
