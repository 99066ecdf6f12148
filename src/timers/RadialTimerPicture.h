#pragma once

#include "effects/CachedLayer.h"
#include "timers/RadialTimerView.h"

#include <QList>
#include <optional>

// The rings of a radial timer view kept between frames, each track and arc as an opaque image, so a
// frame of a pulse only copies them at the pulse's opacity.
class RadialTimerPicture {
public:
    struct Ring {
        CachedLayer track;
        CachedLayer arc;
    };

    // The ring layers for view; all of them start over when view differs from the one drawn last.
    QList<Ring>& ringsFor(const RadialTimerView& view);

private:
    std::optional<RadialTimerView> drawnView;
    QList<Ring> rings;
};
