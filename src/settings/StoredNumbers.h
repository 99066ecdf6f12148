#pragma once

#include <optional>

struct Settings;

// The one reading of the numbers a settings file holds, made as the file is read, so that the items
// beside the pointer, every pane and setup start from the same values, and a write gives back no more than
// this reading made of them. A number that is not finite counts as absent (its default); a size that is
// negative does too; every other number is kept within what it can mean, so that each drawing stays
// allocatable. Colours with a component that is not a number count as absent; others keep their stored
// components exactly.
class StoredNumbers {
public:
    struct Bounds {
        double lower;
        double upper;
    };
    static constexpr Bounds opacity{0, 1};
    // Points from the pointer: well beyond any screen, well within integer pixel positions.
    static constexpr Bounds placementOffset{-1000, 1000};
    static constexpr Bounds spacing{0, 200};
    // X pointer size divided by 24.
    static constexpr Bounds pointerSizeFactor{0, 16};
    // Fractions of 40 points.
    static constexpr Bounds sizeOverride{0.1, 4};
    static constexpr Bounds timerTextSize{1, 200};
    static constexpr Bounds timerArcThickness{1, 100};
    static constexpr Bounds timerLinearWidth{1, 2000};
    static constexpr Bounds timerLinearHeight{1, 200};

    // What the items, the panes and setup take when no opacity is stored.
    static constexpr double absentDefaultOpacity = 1.0;
    static constexpr double absentMotionOpacity = 0.2;

    static void read(Settings& settings);

    // A value that is not finite, as absent; for settings that did not come through read().
    static std::optional<double> finite(const std::optional<double>& value);

    // The opacity of the items at rest and while the pointer moves.
    static double defaultOpacity(const Settings& settings);
    static double motionOpacity(const Settings& settings);
};
