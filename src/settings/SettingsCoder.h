#pragma once

#include "platform/common/PlistValue.h"
#include "settings/Settings.h"

#include <QSet>

// The stored form of the settings record: one dictionary keyed by member name, absent members left out.
class SettingsCoder {
public:
    static PlistValue encode(const Settings& settings);
    // Unknown keys are ignored; the first missing required key or value of the wrong kind throws
    // DecodingError, so no partly read record ever results.
    static Settings decode(const PlistValue& value);

    // The keys whose stored values differ between the two records, a key stored by only one of them included.
    static QSet<QString> changedKeys(const Settings& from, const Settings& to);
    // base with the given keys stored as in from.
    static Settings withKeys(const Settings& base, const Settings& from, const QSet<QString>& keys);

    static QByteArray toXml(const Settings& settings) { return encode(settings).toXml(); }
    static Settings fromXml(const QByteArray& xml) { return decode(PlistValue::fromXml(xml)); }
};
