/*
 * Chooses a permission row's words from two flags and keeps the one longer text on limited input.
 */
#include "ui/PermissionStatus.h"

QString PermissionStatus::text(bool granted, bool limited) {
    // Without the grant, limited is not looked at: false with true still reads "Not Enabled".
    if (!granted) return QStringLiteral("Not Enabled");
    return limited ? QStringLiteral("Limited") : QStringLiteral("Enabled");
}

const QString PermissionStatus::limitedInput = QStringLiteral(
    "On a Wayland session, Quillmere sees the pointer and the keys only over X11 windows (through "
    "XWayland): the items stop following the pointer over other windows, and shortcuts work only while an "
    "X11 window has the focus. To use all of Quillmere, choose an X11 session at login (for example "
    "\"GNOME on Xorg\" or \"Plasma (X11)\").");
