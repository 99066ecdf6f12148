/*
 * Finds the desktop's font dpi in X resource text: read() fetches the text over a display
 * connection it opens and closes itself, and parse() scans it line by line.
 */
#include "platform/x11/XftDpi.h"

#include <QList>
#include <X11/Xlib.h>

std::optional<int> XftDpi::parse(const QByteArray& resources) {
    static const QByteArray name = QByteArrayLiteral("Xft.dpi:");
    std::optional<int> dpi;
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith(name)) continue;
        bool ok = false;
        const int value = line.mid(name.size()).trimmed().toInt(&ok);
        // A value that is not a whole number, such as "96.5", leaves an earlier line's value
        // standing.
        if (ok) dpi = value;
    }
    return dpi;
}

std::optional<int> XftDpi::read() {
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty()) return std::nullopt;
    Display* display = XOpenDisplay(name.constData());
    if (!display) return std::nullopt;
    // Xlib reads the root window's RESOURCE_MANAGER when it opens the display.
    const char* resources = XResourceManagerString(display);
    // Parsed before the close, because the string belongs to the display.
    std::optional<int> dpi = resources ? parse(QByteArray(resources)) : std::nullopt;
    XCloseDisplay(display);
    return dpi;
}
