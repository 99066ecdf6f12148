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

// An offset of the items from the pointer, in points: x to the right, y downwards.
struct PlacementOffset {
    double x;
    double y;
    bool operator==(const PlacementOffset&) const = default;
};
// The direction of an offset, in [0, 360). The offset (0, 0) lies straight below (180).
double placementAngle(PlacementOffset offset);
// The offset at that direction and that distance from the pointer.
PlacementOffset offsetAtAngle(double angle, double radius);
