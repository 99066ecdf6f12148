#pragma once

#include "settings/Enumerations.h"
#include "settings/OverlayState.h"

#include <optional>

// How the overlay's items line up, derived from the placement settings.
class OverlayAlignment {
public:
    // The column lines up on the edge nearer the pointer; items nearly straight above or below it are
    // centred.
    static HorizontalAlignment columnAlignment(std::optional<double> offsetX, std::optional<double> offsetY,
                                               PrimaryAdditionsLocation placement,
                                               PrimaryAdditionsHAlignment horizontal);
    // Whether the icons, stored oldest first, are shown newest first.
    static bool iconsAreReversed(std::optional<Orientation> orientation, std::optional<StackOrder> order,
                                 PrimaryAdditionsLocation placement, PrimaryAdditionsHAlignment horizontal,
                                 PrimaryAdditionsVAlignment vertical);
};
