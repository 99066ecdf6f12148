#pragma once

#include "settings/Enumerations.h"

// Classifies the opacity of the pointer items at rest and in motion; each is near a target when
// it differs by strictly less than 0.02.
TransparencyPreset transparencyPreset(double stillOpacity, double motionOpacity);
