#pragma once

#include "settings/OverlayState.h"

#include <functional>

// The overlay's view model as the settings see it. The overlay installs its model on AppConfig,
// so the settings never depend on the overlay's code.
class OverlayModel {
public:
    virtual ~OverlayModel() = default;
    virtual const OverlayState& state() const = 0;
    // Applies a change; observers hear of it once, and only when something differs.
    virtual void update(const std::function<void(OverlayState&)>& change) = 0;
};
