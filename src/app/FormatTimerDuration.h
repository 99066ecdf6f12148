#pragma once

#include <QString>

// The title of a timer preset: "45s", "1 min", "1m 30s", "1 hour", "1h 1m", "2 hours".
QString formatTimerDuration(double seconds);
