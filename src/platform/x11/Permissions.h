#pragma once

// What the desktop lets this program see, checked afresh on each call.
class Permissions {
public:
    // The session bus would accept this program as a monitor, which reading other programs'
    // notifications needs.
    static bool accessibilityTrusted();
    // An X display is reachable and offers XInput 2, which watching global input needs.
    static bool inputMonitoringGranted();
    // Granted, yet only over X11 windows: on a Wayland session the X server is XWayland, which sees the
    // pointer and the keys only while they are over, or focused on, one of its windows.
    static bool inputMonitoringLimited();
    // The root window's pixels can be read.
    static bool screenCaptureAllowed();

    // What the calls above ask: the session bus and the X server unless a test installed another.
    class Service {
    public:
        virtual ~Service() = default;
        virtual bool accessibilityTrusted() = 0;
        virtual bool inputMonitoringGranted() = 0;
        virtual bool inputMonitoringLimited() = 0;
        virtual bool screenCaptureAllowed() = 0;
    };
    static Service& shared();
    // Replaces what shared() returns; the caller keeps ownership. nullptr restores the desktop's.
    static void setShared(Service* service);
};
