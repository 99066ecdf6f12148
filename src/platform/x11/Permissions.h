#pragma once

// What the desktop lets this program see, checked afresh on each call.
class Permissions {
public:
    // The session bus would accept this program as a monitor, which reading other programs'
    // notifications needs.
    static bool accessibilityTrusted();
    // An X display is reachable and offers XInput 2, which watching global input needs.
    static bool inputMonitoringGranted();
    // The root window's pixels can be read.
    static bool screenCaptureAllowed();
};
