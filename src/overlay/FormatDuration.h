#pragma once

#include <QString>

// "m:ss" below an hour, "h:mm:ss" from an hour on; hours are not wrapped at 24. Fractions are dropped;
// values that are not finite or do not fit read as 0.
QString formatDuration(double seconds);
