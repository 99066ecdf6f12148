#include "platform/common/PlistDateList.h"

#include "platform/common/BinaryPlistShape.h"

#include <cmath>
#include <memory>
#include <plist/plist.h>

namespace {
// Property-list dates count from the first moment of 2001, UTC.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
constexpr std::size_t maxDates = 4096;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;
} // namespace

QByteArray PlistDateList::toBinary(const QList<QDateTime>& dates) {
    PlistNode array(plist_new_array());
    for (const QDateTime& date : dates) {
        const qint64 micro = referenceDate.msecsTo(date) * 1000;
        const qint64 seconds = static_cast<qint64>(std::floor(micro / 1e6));
        plist_array_append_item(array.get(), plist_new_date(static_cast<int32_t>(seconds),
                                                            static_cast<int32_t>(micro - seconds * 1000000)));
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(array.get(), &bytes, &length);
    const QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}

std::optional<QList<QDateTime>> PlistDateList::fromData(QByteArrayView data) {
    if (data.isEmpty() || data.size() > 1024 * 1024) return std::nullopt;
    if (BinaryPlistShape::isBinary(data) && !BinaryPlistShape::withinLimits(data, 4, maxDates + 1))
        return std::nullopt;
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
