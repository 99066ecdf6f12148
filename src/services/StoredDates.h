#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A list of moments kept in the user defaults as a binary property list of dates.
class StoredDates {
public:
    // Empty when the value is missing or is anything but an array of dates.
    static QList<QDateTime> load(const QString& key);
    // The same, with every moment later than now counted, and stored again, as now: a clock set back, or
    // a hand-edited value, must not hold a limit shut until that moment comes.
    static QList<QDateTime> loadUntil(const QString& key, const QDateTime& now);
    static void save(const QString& key, const QList<QDateTime>& dates);
    // Seconds from one moment to a later one, to the millisecond.
    static double secondsBetween(const QDateTime& from, const QDateTime& to);
};
