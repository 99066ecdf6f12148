#pragma once

#include "platform/common/Screens.h"

#include <QImage>

// A picture of what one screen shows now, in the X server's pixels (its device pixel ratio is the
// screen's scale).
class ScreenCapture {
public:
    // The whole screen; a null image when it cannot be read.
    static QImage grab(const ScreenInfo& screen);

    // Where grab() reads from: the window system unless a test installed another.
    class Service {
    public:
        virtual ~Service() = default;
        virtual QImage grab(const ScreenInfo& screen) = 0;
    };
    static Service& shared();
    // Replaces what shared() returns; the caller keeps ownership. nullptr restores the window system's.
    static void setShared(Service* service);
};
