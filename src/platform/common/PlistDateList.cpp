#include "platform/common/PlistDateList.h"

#include "platform/common/BinaryPlistShape.h"
#include "platform/common/PlistValue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {
// Property-list dates count from the first moment of 2001, UTC.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
constexpr std::size_t maxDates = 4096;
// About three thousand years either way: far past any moment a clock shows, and well inside what a
// millisecond count and QDateTime hold.
constexpr double farthestSeconds = 1e11;

void appendBigEndian(QByteArray& out, quint64 value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

int bytesFor(quint64 largest) {
    return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFFFF ? 4 : 8;
}

std::optional<QDateTime> dateAt(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    seconds = std::clamp(seconds, -farthestSeconds, farthestSeconds);
    return referenceDate.addMSecs(std::llround(seconds * 1000));
}

// The seconds of an XML list of dates; none when it is no such list.
std::optional<std::vector<double>> xmlDates(QByteArrayView data) {
    try {
        const PlistValue root = PlistValue::fromXml(data.toByteArray());
        if (root.kind() != PlistValue::Kind::array || root.toArray().size() > maxDates) return std::nullopt;
        std::vector<double> seconds;
        for (const PlistValue& item : root.toArray())
            seconds.push_back(item.toDate().seconds);
        return seconds;
    } catch (const PlistError&) {
        return std::nullopt;
    }
}

} // namespace

// Written here rather than by libplist, whose dates are 32-bit seconds and would wrap after 2069.
QByteArray PlistDateList::toBinary(const QList<QDateTime>& dates) {
    const quint64 count = quint64(dates.size());
    const int refSize = bytesFor(count);
    QByteArray out = "bplist00";
    QList<quint64> offsets{quint64(out.size())};
    if (count < 15) {
        out += char(0xA0 | count);
    } else {
        const int countSize = bytesFor(count);
        out += char(0xAF);
        out += char(0x10 | std::countr_zero(unsigned(countSize)));
        appendBigEndian(out, count, countSize);
    }
    for (quint64 i = 1; i <= count; ++i)
        appendBigEndian(out, i, refSize);
    for (const QDateTime& date : dates) {
        offsets.append(quint64(out.size()));
        out += char(0x33);
        appendBigEndian(out, std::bit_cast<quint64>(double(referenceDate.msecsTo(date)) / 1000.0), 8);
    }
    const quint64 tableOffset = quint64(out.size());
    const int offsetSize = bytesFor(tableOffset);
    for (const quint64 offset : offsets)
        appendBigEndian(out, offset, offsetSize);
    out += QByteArray(6, '\0');
    out += char(offsetSize);
    out += char(refSize);
    appendBigEndian(out, count + 1, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

std::optional<QList<QDateTime>> PlistDateList::fromData(QByteArrayView data) {
    if (data.isEmpty() || data.size() > 1024 * 1024) return std::nullopt;
    // The binary form is written; an XML list (a hand edit, a restored backup) is read by the one XML reader.
    const auto seconds =
        BinaryPlistShape::isBinary(data) ? BinaryPlistShape::rootDates(data, maxDates) : xmlDates(data);
    if (!seconds) return std::nullopt;
    QList<QDateTime> dates;
    for (const double value : *seconds) {
        const auto date = dateAt(value);
        if (!date) return std::nullopt;
        dates.append(*date);
    }
    return dates;
}
