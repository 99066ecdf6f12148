/*
 * Derives the column's alignment and the icon order from where the items sit relative to the
 * pointer. Measured offsets take precedence for the alignment, with the placement settings as the
 * fallback, while the icon order uses the settings alone.
 */
#include "settings/OverlayAlignment.h"

#include <cmath>

HorizontalAlignment OverlayAlignment::columnAlignment(std::optional<double> offsetX,
                                                      std::optional<double> offsetY,
                                                      PrimaryAdditionsLocation placement,
                                                      PrimaryAdditionsHAlignment horizontal) {
    // Both offsets are needed for a direction; with only one the settings decide.
    if (offsetX && offsetY) {
        const double length = std::hypot(*offsetX, *offsetY);
        // Written as a negation so that a NaN length also ends here. It also keeps the division
        // below away from zero.
        if (!(length > 0.01)) return HorizontalAlignment::center;
        // The sine of the angle from the vertical, so 0.17 is about 10 degrees. Offsets 30 and 40
        // give 30 / 50 = 0.6, hence leading; 5 and 40 give about 0.12, hence center.
        const double ratio = *offsetX / length;
        if (ratio > 0.17) return HorizontalAlignment::leading;
        if (ratio < -0.17) return HorizontalAlignment::trailing;
        return HorizontalAlignment::center;
    }
    switch (placement) {
    case PrimaryAdditionsLocation::leading:
        return HorizontalAlignment::trailing;
    case PrimaryAdditionsLocation::trailing:
        return HorizontalAlignment::leading;
    case PrimaryAdditionsLocation::top:
    case PrimaryAdditionsLocation::bottom:
        break;
    }
    // Mirror of the alignment along the side.
    static constexpr HorizontalAlignment mirrored[] = {
        HorizontalAlignment::trailing, HorizontalAlignment::center, HorizontalAlignment::leading};
    // Indexed by the enumerator's value, so the table must follow the order leading, center,
    // trailing.
    return mirrored[int(horizontal)];
}

bool OverlayAlignment::iconsAreReversed(std::optional<Orientation> orientation,
                                        std::optional<StackOrder> order, PrimaryAdditionsLocation placement,
                                        PrimaryAdditionsHAlignment horizontal,
                                        PrimaryAdditionsVAlignment vertical) {
    using P = PrimaryAdditionsLocation;
    bool reversed = false;
    // No orientation counts as vertical.
    if (orientation == Orientation::horizontal) {
        reversed = placement == P::leading || ((placement == P::top || placement == P::bottom) &&
                                               horizontal == PrimaryAdditionsHAlignment::leading);
    } else {
        reversed = placement == P::top || ((placement == P::leading || placement == P::trailing) &&
                                           vertical == PrimaryAdditionsVAlignment::top);
    }
    // Newest first flips the result: a row placed at leading is reversed for oldest first and
    // unreversed for newest first.
    return order == StackOrder::newestFirst ? !reversed : reversed;
}
