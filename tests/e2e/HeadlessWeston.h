#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// A Wayland session of the test's own: weston on its headless backend, with XWayland as a desktop that
// logs in to Wayland runs X11 programs, or without it as one that has none. Stopped, with its XWayland,
// when it goes.
class HeadlessWeston {
public:
    enum class XWayland { with, without };
    ~HeadlessWeston();
    // Starts weston with its socket in runtimeFolder and waits until it serves: its X display announced,
    // or without XWayland its socket there; false, with why in problem(), when weston cannot start on this
    // machine.
    bool start(const QString& runtimeFolder, XWayland xwayland = XWayland::with);
    // For WAYLAND_DISPLAY: the socket's name in the runtime folder.
    QByteArray waylandDisplay() const { return socket; }
    // For DISPLAY: ":N", the display XWayland serves; empty without XWayland.
    QByteArray xDisplay() const { return display; }
    QString problem() const { return why; }

private:
    bool waitForXDisplay();
    bool waitForSocket(const QString& runtimeFolder);

    QProcess weston;
    QString logPath;
    QByteArray socket;
    QByteArray display;
    QString why;
};
