/*
 * Converts a hot key to and from a plist dictionary and hashes it on the same four fields that
 * equality compares. encode and decode must agree on the key names, and the two read helpers check
 * ranges before narrowing.
 */
#include "settings/CGSKeyboardShortcutDefinition.h"

#include "settings/Decoding.h"

#include <QHashFunctions>

namespace {
quint16 readKeyCode(const PlistValue& value) {
    // Held in 64 bits until checked: cast straight to quint16, 65536 would wrap to 0 and pass for
    // another key.
    const std::int64_t code = value.toInt64();
    if (code < 0 || code > 0xFFFF) throw PlistError("a key code must lie between 0 and 65535");
    return quint16(code);
}

ShortcutAcquisitionPolicy readPolicy(const PlistValue& value) {
    const std::int64_t policy = value.toInt64();
    // The bounds mirror the enumerators, so a new one needs a higher limit here or its encoded
    // value is refused.
    if (policy < 0 || policy > 2) throw PlistError("the acquisition policy must be 0, 1 or 2");
    return ShortcutAcquisitionPolicy(policy);
}
} // namespace

PlistValue CGSKeyboardShortcutDefinition::encode() const {
    PlistDict dict;
    dict.insert("identifier", identifier.encode());
    dict.insert("keyCode", std::int64_t(keyCode));
    dict.insert("modifierFlags", modifierFlags.encode());
    dict.insert("acquisitionPolicy", std::int64_t(acquisitionPolicy));
    return dict;
}

CGSKeyboardShortcutDefinition CGSKeyboardShortcutDefinition::decode(const PlistValue& value) {
    const KeyedReader reader(value);
    // Members are filled by position, so this order must follow their declaration.
    return {reader.required("identifier", StoredInteger<std::int64_t>::decode),
            reader.required("keyCode", readKeyCode),
            reader.required("modifierFlags", StoredInteger<quint64>::decode),
            reader.required("acquisitionPolicy", readPolicy)};
}

size_t qHash(const CGSKeyboardShortcutDefinition& definition, size_t seed) {
    return qHashMulti(seed, std::int64_t(definition.identifier), definition.keyCode,
                      quint64(definition.modifierFlags), int(definition.acquisitionPolicy));
}
