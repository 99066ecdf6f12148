#pragma once

#include "settings/OverlayModel.h"

// The overlay's view model without the overlay: it applies every change to the state the test reads.
class FakeOverlayModel : public OverlayModel {
public:
    const OverlayState& state() const override { return current; }
    void update(const std::function<void(OverlayState&)>& change) override { change(current); }

    OverlayState current;
};
