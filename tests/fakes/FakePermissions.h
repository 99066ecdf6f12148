/*
 * Lets a test decide which permissions the code under test sees, by answering each query from a
 * public field.
 */
#pragma once

#include "platform/x11/Permissions.h"

// What the desktop grants, as set by the test. Installed for its lifetime.
class FakePermissions : public Permissions::Service {
public:
    FakePermissions() { Permissions::setShared(this); }
    // This clears the shared service rather than restoring an earlier one, so two instances must
    // not overlap.
    ~FakePermissions() override { Permissions::setShared(nullptr); }
    FakePermissions(const FakePermissions&) = delete;
    FakePermissions& operator=(const FakePermissions&) = delete;

    bool accessibilityTrusted() override { return accessibility; }
    bool inputMonitoringGranted() override { return inputMonitoring; }
    bool inputMonitoringLimited() override { return inputLimited; }
    bool screenCaptureAllowed() override { return screenCapture; }

    // Everything starts out granted, so a test changes only what it wants withheld.
    bool accessibility = true;
    bool inputMonitoring = true;
    bool inputLimited = false;
    bool screenCapture = true;
};
