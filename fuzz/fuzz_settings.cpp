// Feeds arbitrary bytes through the settings file's decode path: property-list parsing, the record's
// coding rules and placement normalisation. Any crash, leak or undefined behaviour is a finding.
#include "settings/Decoding.h"
#include "settings/SettingsCoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Settings settings =
            SettingsCoder::fromXml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        settings.normalizePlacement();
        const QByteArray again = SettingsCoder::toXml(settings);
        // What we write we must be able to read.
        SettingsCoder::fromXml(again);
    } catch (const PlistError&) {
    }
    return 0;
}
