#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A list of moments kept in the user defaults as a binary property list of dates.
class StoredDates {
public:
    // Empty when the value is missing or is anything but an array of dates.
    static QList<QDateTime> load(const QString& key);
    static void save(const QString& key, const QList<QDateTime>& dates);
    // Seconds from one moment to a later one, to the millisecond.
    static double secondsBetween(const QDateTime& from, const QDateTime& to);
};
