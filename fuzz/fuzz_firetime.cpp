// Feeds arbitrary bytes to the fire-time decoder, as a timer store's ZFIRETIME column could hold them:
// binary and XML property-list parsing and the keyed-archive lookups. Any crash, leak, hang or undefined
// behaviour is a finding; every input must end in a result or an absent one.
#include "timers/ZFireTimeDecoder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = ZFireTimeDecoder::decodeFireTime(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A decoded time is always a usable number.
    if (result && !std::isfinite(result->seconds)) std::abort();
    return 0;
}
