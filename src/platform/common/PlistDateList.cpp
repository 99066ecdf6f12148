#include "platform/common/PlistDateList.h"

#include "platform/common/BinaryPlistShape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <plist/plist.h>

namespace {
// Property-list dates count from the first moment of 2001, UTC.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
constexpr std::size_t maxDates = 4096;
// About three thousand years either way: far past any moment a clock shows, and well inside what a
// millisecond count and QDateTime hold.
constexpr double farthestSeconds = 1e11;

struct PlistNodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistNodeFree>;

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

// Any property list libplist reads (the XML form, say); its dates are cut to 32-bit seconds.
std::optional<QList<QDateTime>> fromOtherForm(QByteArrayView data) {
    plist_t parsed = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &parsed);
    const PlistNode root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY) return std::nullopt;
    QList<QDateTime> dates;
    const uint32_t count = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(root.get(), i);
        if (plist_get_node_type(item) != PLIST_DATE) return std::nullopt;
        int32_t seconds = 0;
        int32_t micro = 0;
        plist_get_date_val(item, &seconds, &micro);
        dates.append(referenceDate.addMSecs(qint64(seconds) * 1000 + micro / 1000));
    }
    return dates;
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
    if (!BinaryPlistShape::isBinary(data)) return fromOtherForm(data);
    const auto seconds = BinaryPlistShape::rootDates(data, maxDates);
    if (!seconds) return std::nullopt;
    QList<QDateTime> dates;
    for (const double value : *seconds) {
        const auto date = dateAt(value);
        if (!date) return std::nullopt;
        dates.append(*date);
    }
    return dates;
}
