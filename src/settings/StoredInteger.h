#pragma once

#include "platform/common/PlistValue.h"

#include <cstdint>
#include <type_traits>

// An integer of the settings file as the program uses it, remembering whether the file wrote its 64 bits as
// an unsigned number (2^63 and above) or as a negative one, so that writing it back gives the same number:
// 18446744073709551615 stays that, and -1 stays -1.
template <class T> class StoredInteger {
    static_assert(std::is_integral_v<T> && sizeof(T) == sizeof(std::uint64_t));

public:
    StoredInteger(T value = 0)
        : number(value)
        , writtenUnsigned(std::is_unsigned_v<T> && std::uint64_t(value) >> 63) {}
    // Compared, hashed and printed as the value: two are equal when their values are.
    operator T() const { return number; }

    static StoredInteger decode(const PlistValue& value) {
        StoredInteger result(std::is_unsigned_v<T> ? T(value.toUInt64()) : T(value.toInt64()));
        if (value.kind() == PlistValue::Kind::integer) result.writtenUnsigned = value.toInteger().isUnsigned;
        return result;
    }
    PlistValue encode() const { return PlistValue::Integer{std::uint64_t(number), writtenUnsigned}; }

private:
    T number;
    bool writtenUnsigned;
};
