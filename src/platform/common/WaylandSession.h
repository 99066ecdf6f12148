#pragma once

class QProcessEnvironment;

// Whether Quillmere runs in a Wayland session: WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE says
// "wayland". There its X server is XWayland, which sees the pointer and the keys only while they are
// over, or focused on, X11 windows.
class WaylandSession {
public:
    static bool detected();
    static bool detectedIn(const QProcessEnvironment& environment);
};
