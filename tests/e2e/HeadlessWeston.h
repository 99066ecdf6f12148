#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// A Wayland session of the test's own: weston on its headless backend with XWayland, as a desktop that
// logs in to Wayland runs X11 programs. Stopped, with its XWayland, when it goes.
class HeadlessWeston {
public:
    ~HeadlessWeston();
    // Starts weston with its socket in runtimeFolder and waits until its X display is announced; false,
    // with why in problem(), when weston cannot start on this machine.
    bool start(const QString& runtimeFolder);
    // For WAYLAND_DISPLAY: the socket's name in the runtime folder.
    QByteArray waylandDisplay() const { return socket; }
    // For DISPLAY: ":N", the display XWayland serves.
    QByteArray xDisplay() const { return display; }
    QString problem() const { return why; }

private:
    QProcess weston;
    QString logPath;
    QByteArray socket;
    QByteArray display;
    QString why;
};
