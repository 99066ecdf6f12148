#pragma once

#include <QPoint>

// The system pointer, read from and moved on the X server whichever Qt platform plugin is in use.
class Pointer {
public:
    // Root-window coordinates; QCursor::pos() when there is no X display.
    static QPoint location();
    // Returns once the server has moved the pointer; falls back to QCursor::setPos without X.
    static void warp(QPoint globalPoint);
};
