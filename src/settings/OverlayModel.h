#pragma once

// What the settings push into the overlay's view model. The overlay installs its model here, so the
// settings never depend on the overlay's code.
class OverlayModel {
public:
    virtual ~OverlayModel() = default;
    virtual void setIconSize(double points) = 0;
    virtual void setClockSize(double points) = 0;
};
