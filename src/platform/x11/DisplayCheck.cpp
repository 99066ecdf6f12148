/*
 * Tries the display named in DISPLAY over a short-lived Xlib connection of its own and words any
 * failure for the user, settling the Wayland case first, so that QT_QPA_PLATFORM counts only
 * outside such a session.
 */
#include "platform/x11/DisplayCheck.h"

#include "platform/common/WaylandSession.h"

#include <X11/Xlib.h>

namespace {
// A connection is the whole test: XOpenDisplay gives null for a malformed name, a server that does
// not answer and one that refuses the client alike, so the messages cannot tell these apart.
bool opens(const QByteArray& name) {
    Display* display = XOpenDisplay(name.constData());
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

// Pointer, keys and hot keys all go through X, so a Wayland session without XWayland leaves nothing to
// run on, whatever Qt could show windows with.
QString withoutXWayland(const QByteArray& name) {
    const QString missing = name.isEmpty()
                                ? QStringLiteral("DISPLAY is not set")
                                : QStringLiteral("%1 cannot be opened").arg(QString::fromLocal8Bit(name));
    return QStringLiteral(
               "Quillmere needs XWayland on a Wayland session, and %1: install or enable XWayland, "
               "or choose an X11 session at login.")
        .arg(missing);
}
} // namespace

std::optional<QString> DisplayCheck::problem() {
    const QByteArray name = qgetenv("DISPLAY");
    if (WaylandSession::detected()) {
        if (!name.isEmpty() && opens(name)) return std::nullopt;
        return withoutXWayland(name);
    }
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Compared by prefix because Qt accepts options and fallbacks after the name: "xcb;wayland"
    // still has its display checked, while "offscreen" returns here with none opened.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) return std::nullopt;
    if (name.isEmpty())
        return QStringLiteral(
            "Quillmere needs an X11 display and none is set: start it from a terminal or the application "
            "menu of your desktop, or name the display, as in DISPLAY=:0 quillmere.");
    if (!opens(name))
        return QStringLiteral(
                   "Quillmere needs an X11 display and %1 cannot be opened: check that its X server runs and "
                   "lets you in (XAUTHORITY), or start Quillmere from a terminal of your desktop.")
            .arg(QString::fromLocal8Bit(name));
    return std::nullopt;
}
