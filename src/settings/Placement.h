#pragma once

#include "settings/Enumerations.h"

#include <optional>

// The side of the pointer and the alignments along it that stand for a direction.
struct PlacementAnchors {
    PrimaryAdditionsLocation side;
    PrimaryAdditionsHAlignment horizontal;
    PrimaryAdditionsVAlignment vertical;
    bool operator==(const PlacementAnchors&) const = default;
};

// Bounds of the gap between the pointer and its items, in points.
struct PlacementDistanceRange {
    double lower;
    double upper;
};
inline constexpr PlacementDistanceRange placementDistanceRange{0, 60};
inline constexpr double defaultPlacementDistance = 4;

// Directions are degrees clockwise from straight above the pointer (90 = trailing side).
PlacementAnchors placementAnchors(double angle);
double anchorAngle(std::optional<PrimaryAdditionsLocation> side,
                   std::optional<PrimaryAdditionsHAlignment> horizontal,
                   std::optional<PrimaryAdditionsVAlignment> vertical);
// The remainder by 360 made non-negative; a value that is not a number stays so.
double wrapAngle(double angle);
