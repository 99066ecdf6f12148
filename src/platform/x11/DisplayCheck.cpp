#include "platform/x11/DisplayCheck.h"

#include <X11/Xlib.h>

std::optional<QString> DisplayCheck::problem() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) return std::nullopt;
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty()) return QStringLiteral("Quillmere needs an X11 display, and DISPLAY is not set.");
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return QStringLiteral("Quillmere needs an X11 display, and %1 cannot be opened.")
            .arg(QString::fromLocal8Bit(name));
    XCloseDisplay(display);
    return std::nullopt;
}
