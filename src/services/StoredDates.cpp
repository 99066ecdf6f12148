/*
 * Reads and writes lists of moments under a key, pulling future ones back to the present when
 * asked.
 */
#include "services/StoredDates.h"

#include "platform/common/PlistDateList.h"
#include "platform/common/UserDefaults.h"

#include <algorithm>

QList<QDateTime> StoredDates::load(const QString& key) {
    const QVariant stored = UserDefaults::value(key);
    if (stored.typeId() != QMetaType::QByteArray) return {};
    return PlistDateList::fromData(stored.toByteArray()).value_or(QList<QDateTime>());
}

QList<QDateTime> StoredDates::loadUntil(const QString& key, const QDateTime& now) {
    QList<QDateTime> dates = load(key);
    bool ahead = false;
    for (QDateTime& date : dates) {
        // Must be tested before the next line, after which no date is later than now. Clamping
        // keeps an ascending list ascending.
        ahead = ahead || date > now;
        date = std::min(date, now);
    }
    // Kept as now from here on, so that such a moment ages, and goes, like any other.
    if (ahead) save(key, dates);
    return dates;
}

void StoredDates::save(const QString& key, const QList<QDateTime>& dates) {
    UserDefaults::setValue(key, PlistDateList::toBinary(dates));
}

double StoredDates::secondsBetween(const QDateTime& from, const QDateTime& to) {
    // 59,999 milliseconds give 59.999, still short of a 60 second limit.
    return double(from.msecsTo(to)) / 1000.0;
}
