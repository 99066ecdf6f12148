#pragma once

#include <QByteArray>
#include <QString>
#include <xcb/xcb.h>

// A plain application window with a WM_CLASS, managed by the window manager like any other. It takes the
// keys it is given, as a terminal does, and notes what reaches it.
class TestWindow {
public:
    TestWindow(const QByteArray& instance, const QByteArray& windowClass);
    ~TestWindow();
    bool ok() const { return window != 0; }
    quint32 id() const { return window; }
    // What was typed into it so far: the keys' unshifted characters, Return as a line end.
    QString typed();
    // The mouse button presses that reached it so far.
    int presses();

private:
    void readEvents();
    QChar character(xcb_keycode_t key) const;

    xcb_connection_t* connection;
    xcb_window_t window = 0;
    QString text;
    int pressCount = 0;
};
