#pragma once

#include <QDateTime>
#include <functional>

// The current moment, replaceable so that limits can be tested at their edges.
using ServiceClock = std::function<QDateTime()>;

inline QDateTime systemNow() {
    return QDateTime::currentDateTimeUtc();
}
