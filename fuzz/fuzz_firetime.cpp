// Feeds arbitrary bytes to the fire-time decoder, as a timer store's ZFIRETIME column could hold them:
// binary and XML property-list parsing and the keyed-archive lookups. Any crash, leak, hang or undefined
// behaviour is a finding; every input must end in a result or an absent one.
#include "timers/ZFireTimeDecoder.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString problem;
    const auto result = ZFireTimeDecoder::decodeFireTime(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), problem);
    // A decoded time is always a usable number; an absent one always says why.
    if (result && !std::isfinite(result->seconds)) std::abort();
    if (!result && problem.isEmpty()) std::abort();
    return 0;
}
