#pragma once

#include <QPoint>

// The system pointer, read from and moved on the X server whichever Qt platform plugin is in use.
class Pointer {
public:
    // Root-window coordinates; QCursor::pos() when there is no X display.
    static QPoint location();
    // Returns once the server has moved the pointer; falls back to QCursor::setPos without X.
    static void warp(QPoint globalPoint);

    // What location() and warp() ask: the X server's pointer unless a test installed another.
    class Service {
    public:
        virtual ~Service() = default;
        virtual QPoint location() = 0;
        virtual void warp(QPoint globalPoint) = 0;
    };
    static Service& shared();
    // Replaces what shared() returns; the caller keeps ownership. nullptr restores the X server's.
    static void setShared(Service* service);
};
