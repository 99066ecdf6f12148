#pragma once

#include <cstdint>

struct Settings;

// The spotlight's settings as it uses them. Sizes, times and scales that are not finite or are negative
// read as their defaults; sizes and times beyond any screen or any patience are held at a bound, so that
// the ring diameters and the durations in milliseconds stay whole numbers that cannot overflow.
struct SpotlightSettings {
    static constexpr std::int64_t largestSize = 16384;
    static constexpr double longestSeconds = 86400;

    int diameter = 300;     // D: the lens, in points
    double borderWidth = 6; // B: the rings' width in all, each ring drawn B / 2 wide
    double pulseMinScale = 0.2;
    double pulseMaxScale = 1.0;
    double pulseSeconds = 0.5;
    // The opening grows from this scale to the pulse's largest; stored as a percentage.
    double openingScale = 0.4;
    double openingSeconds = 0.3;
    double blurAmount = 5;
    bool followsPointer = true;
    bool dismissOnClick = true;
    bool dismissOnMove = true;
    int moveTolerance = 100;

    static SpotlightSettings from(const Settings& settings);

    // B with its fraction dropped.
    int wholeBorder() const { return int(borderWidth); }
    int innerRingDiameter() const { return diameter + wholeBorder(); }
    int outerRingDiameter() const { return diameter + 2 * wholeBorder(); }
    double ringLineWidth() const { return borderWidth / 2; }
};
