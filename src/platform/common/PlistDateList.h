#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <optional>

// A list of moments as a property list holding an array of dates: written binary, read binary or XML.
class PlistDateList {
public:
    static QByteArray toBinary(const QList<QDateTime>& dates);
    // None when the data is not a property list, or not an array of dates only.
    static std::optional<QList<QDateTime>> fromData(QByteArrayView data);
};
