#pragma once

#include "settings/StoredInteger.h"

#include <QtGlobal>
#include <cstdint>

// How a hot key is taken from the window server.
enum class ShortcutAcquisitionPolicy : int { none = 0, exclusively = 1, exclusivelyIfPossible = 2 };

// The stored form of one global hot key; registering it is the hot-key layer's business.
struct CGSKeyboardShortcutDefinition {
    StoredInteger<std::int64_t> identifier = 0;
    quint16 keyCode = 0;
    StoredInteger<quint64> modifierFlags = 0;
    ShortcutAcquisitionPolicy acquisitionPolicy = ShortcutAcquisitionPolicy::none;

    bool operator==(const CGSKeyboardShortcutDefinition&) const = default;

    PlistValue encode() const;
    static CGSKeyboardShortcutDefinition decode(const PlistValue& value);
};

size_t qHash(const CGSKeyboardShortcutDefinition& definition, size_t seed = 0);
