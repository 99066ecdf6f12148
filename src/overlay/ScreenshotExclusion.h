#pragma once

// Keeping our windows out of screen captures. X11 has no way to do it, so the stored wish is honoured
// by saying once, in the log, that it cannot be.
class ScreenshotExclusion {
public:
    static void applySharingType();
};
