#pragma once

// The remote feature flags as the rest of the program asks about them. The analytics backend answers,
// and a local override in Quillmere.conf wins over it; with no analytics service a flag is off.
class FeatureFlags {
public:
    // The timers: the tray's Timers submenu, their shortcuts and the Timers pane.
    static bool timerFeatureOn();
    // The clock's outline styles: "solid" draws the clock as one stroked text.
    static bool outlineStylePresetsOn();
};
