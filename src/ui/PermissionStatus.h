#pragma once

#include <QString>

// What a permission row says, in the same words in setup, the System pane and the permissions panel.
struct PermissionStatus {
    // "Enabled", "Not Enabled", or "Limited" for a permission granted that works only in part.
    static QString text(bool granted, bool limited);
    // Why global input is limited on a Wayland session, and what to do: granted, since XWayland offers
    // XInput 2, yet its X server sees the pointer and the keys only over X11 windows. The log says the same.
    static const QString limitedInput;
};
