#include "settings/Placement.h"

#include <cmath>
#include <numbers>

namespace {
using Side = PrimaryAdditionsLocation;
using H = PrimaryAdditionsHAlignment;
using V = PrimaryAdditionsVAlignment;

// Twelve sectors of 30 degrees, the first starting at 345; each bound belongs to the sector that begins
// there.
constexpr PlacementAnchors sectors[] = {
    {Side::top, H::center, V::middle},      {Side::top, H::trailing, V::middle},
    {Side::trailing, H::center, V::top},    {Side::trailing, H::center, V::middle},
    {Side::trailing, H::center, V::bottom}, {Side::bottom, H::trailing, V::middle},
    {Side::bottom, H::center, V::middle},   {Side::bottom, H::leading, V::middle},
    {Side::leading, H::center, V::bottom},  {Side::leading, H::center, V::middle},
    {Side::leading, H::center, V::top},     {Side::top, H::leading, V::middle},
};

// Anchor angles by side, for the alignment that applies to it: leading/top, center/middle, trailing/bottom.
double sideAnchor(Side side, int alignment) {
    static constexpr double table[4][3] = {{330, 0, 30}, {210, 180, 150}, {300, 270, 240}, {60, 90, 120}};
    return table[static_cast<int>(side)][alignment];
}
} // namespace

double wrapAngle(double angle) {
    double remainder = std::fmod(angle, 360.0);
    if (!(remainder >= 0)) remainder += 360;
    return remainder;
}

PlacementAnchors placementAnchors(double angle) {
    const double a = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    if (std::isnan(a)) return {Side::bottom, H::center, V::middle};
    const int sector = static_cast<int>(std::floor((a + 15.0) / 30.0)) % 12;
    return sectors[sector];
}

double anchorAngle(std::optional<Side> side, std::optional<H> horizontal, std::optional<V> vertical) {
    if (!side) return 180;
    const bool horizontalSide = *side == Side::top || *side == Side::bottom;
    const std::optional<int> alignment = horizontalSide
                                             ? (horizontal ? std::optional(int(*horizontal)) : std::nullopt)
                                             : (vertical ? std::optional(int(*vertical)) : std::nullopt);
    return alignment ? sideAnchor(*side, *alignment) : 180;
}

double placementAngle(PlacementOffset offset) {
    // atan2 of (x, -y): y grows downwards, and -(+0) is -0, whose arc tangent with 0 is 180 degrees.
    const double degrees = std::atan2(offset.x, -offset.y) * 180 / std::numbers::pi;
    return std::fmod(degrees < 0 ? degrees + 360 : degrees, 360.0);
}

PlacementOffset offsetAtAngle(double angle, double radius) {
    const double radians = angle * std::numbers::pi / 180;
    return {std::sin(radians) * radius, -std::cos(radians) * radius};
}
