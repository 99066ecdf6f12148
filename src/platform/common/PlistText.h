#pragma once

#include "platform/common/PlistValue.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// The text of a property list's elements as its readers judge it.
class PlistText {
public:
    // Without the blanks XML knows (space, tab, line feed, carriage return) at either end.
    static QByteArrayView trimmed(QByteArrayView text);
    // An optional '-' and decimal digits, without a leading zero (which libplist reads as octal).
    static bool decimalShape(QByteArrayView text);
    // A decimal integer within a 64-bit signed or unsigned range.
    static std::optional<PlistValue::Integer> decimalInteger(QByteArrayView text);
    // Text from the file for a message: printable, and cut where it is long.
    static QString shown(QByteArrayView text);
};
