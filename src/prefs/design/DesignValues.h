#pragma once

#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "settings/Placement.h"

#include <QColor>
#include <optional>

struct Settings;

// What the Design pane shows for the stored settings: its loader's reading of them. A number that is not
// finite counts as absent, as a hand-edited file may hold one.
struct DesignValues {
    PlacementOffset offset{0, 0};
    // Both offsets were not stored, so they come from the angle and the distance and are to be stored.
    bool offsetDerived = false;
    // None: the pane keeps what it shows.
    std::optional<Orientation> orientation;
    StackOrder stackOrder = StackOrder::oldestFirst;
    // The size of icons and clock at the pointer size, as a factor of 40 points: the sliders' value without
    // an override.
    double sizeBase = 0.4;
    double iconSize = 0.4;
    double clockSize = 0.4;
    // None: no colour is stored (the clock is drawn black).
    std::optional<QColor> clockColor;
    QColor clockGlowColor = Qt::white;
    double defaultOpacity = 1;
    double movingOpacity = 1;
    TransparencyPreset preset = TransparencyPreset::alwaysVisible;
    // None when no known format is stored: the pane keeps what it shows.
    std::optional<ClockFormat> clockFormat;
    // Whether the items beside the pointer show a clock: switched on, with a known format other than "off".
    bool clockShown = false;
    ClockFontOption clockFontOption;

    // arrowWidth: the width of the desktop's arrow pointer image, which sets the derived offsets' distance.
    static DesignValues fromSettings(const Settings& settings, double arrowWidth);
};
