#pragma once

#include "settings/Enumerations.h"
#include "settings/Placement.h"

// The Design pane's settings writers. Each stores its fields through the settings write (reload, change,
// normalise, write, apply; a failed write is printed and the change still applies), shows a change on
// the items beside the pointer at once where the reload would not, and announces it.
class DesignWriters {
public:
    struct Layout {
        PlacementOffset offset;
        Orientation orientation;
        StackOrder stackOrder;
    };

    // The offsets, the angle they make, the orientation and the stacking order; normalising the placement
    // then sets the side and the alignments from the angle.
    static void saveLayoutSettings(const Layout& layout);
    // The same, announced once more: the arrangement pickers' writer.
    static void saveArrangement(const Layout& layout);
    // The size overrides, as given.
    static void saveIconSize(double value);
    static void saveClockSize(double value);
    static void saveTransparencySettings(double defaultOpacity, double movingOpacity);
};
