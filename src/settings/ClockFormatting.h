#pragma once

#include "settings/Enumerations.h"

#include <QString>
#include <QtGlobal>

// Text of the clock for the current moment, in the user's time locale (LC_ALL, then LC_TIME, then LANG)
// and the host time zone ($TZ, else the system zone), both read afresh at each call. `off` and any ICU
// failure give an empty text.
QString formattedNow(ClockFormat format);
// The same for another moment (milliseconds since the epoch).
QString formattedLocal(ClockFormat format, qint64 msecsSinceEpoch);

// The first moment after msecsSinceEpoch at which the host zone's local time starts a new second,
// minute or hour (unitSeconds 1, 60 or 3600), so that a clock showing that unit changes with it.
qint64 nextLocalBoundary(qint64 msecsSinceEpoch, int unitSeconds);

// The same for a fixed moment, a locale name such as "en_US" and an IANA zone id. Unknown zone ids are
// formatted in GMT, as ICU does.
QString formattedAt(ClockFormat format, qint64 msecsSinceEpoch, const QString& localeName,
                    const QString& timeZoneId);
