#pragma once

#include <QByteArray>
#include <xcb/xcb.h>

// A plain application window with a WM_CLASS, managed by the window manager like any other.
class TestWindow {
public:
    TestWindow(const QByteArray& instance, const QByteArray& windowClass);
    ~TestWindow();
    bool ok() const { return window != 0; }
    quint32 id() const { return window; }

private:
    xcb_connection_t* connection;
    xcb_window_t window = 0;
};
