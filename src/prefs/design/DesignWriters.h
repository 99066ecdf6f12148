#pragma once

#include "settings/Enumerations.h"
#include "settings/Placement.h"

// The settings writers of the Design pane and of the standalone Layout and Transparency panes. Each
// stores its fields through the settings write (reload, change, normalise, write, apply; a failed write is
// printed, shown under the pane's controls and made good by the next write), shows a change on the items
// beside the pointer at once where the reload would not, and announces it.
class DesignWriters {
public:
    struct Layout {
        PlacementOffset offset;
        Orientation orientation;
        StackOrder stackOrder;
    };
    // Whether and how visibly the items show while the pointer rests and while it moves.
    struct Transparency {
        bool showWhenStill = true;
        bool showWhenMoving = true;
        double defaultOpacity = 1;
        bool useMovingOpacity = true;
        double movingOpacity = 0.2;
    };
    // Whether a clock size is also shown on the items beside the pointer before the next load.
    enum class ClockSizeShown { atOnce, atNextLoad };

    // The offsets, the angle they make, the orientation and the stacking order; normalising the placement
    // then sets the side and the alignments from the angle.
    static void saveLayoutSettings(const Layout& layout);
    // The same, announced once more: the arrangement pickers' writer.
    static void saveArrangement(const Layout& layout);
    // The offsets and their angle alone.
    static void savePlacement(PlacementOffset offset);
    // One field alone.
    static void saveOrientation(Orientation orientation);
    static void saveStackOrder(StackOrder stackOrder);
    // The size overrides, as given.
    static void saveIconSize(double value);
    static void saveClockSize(double value, ClockSizeShown shown = ClockSizeShown::atOnce);
    // The Design pane's two sliders: a value above 0 shows the items.
    static void saveTransparencySettings(double defaultOpacity, double movingOpacity);
    // The five fields as given.
    static void saveTransparency(const Transparency& transparency);
};
