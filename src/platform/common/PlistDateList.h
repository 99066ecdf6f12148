#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <optional>

// A list of moments as a binary property list holding an array of dates.
class PlistDateList {
public:
    static QByteArray toBinary(const QList<QDateTime>& dates);
    // None when the data is not a binary property list, or not an array of dates only.
    static std::optional<QList<QDateTime>> fromData(QByteArrayView data);
};
