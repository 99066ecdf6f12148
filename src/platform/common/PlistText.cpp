/*
 * Judges and reads the raw text of property-list elements without changing it: trimmed() and
 * decimalShape() work on views of the caller's bytes, which must outlive them. decimalInteger()
 * does not trim, so blanks around a number make it fail.
 */
#include "platform/common/PlistText.h"

#include "platform/common/PrintableText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

QByteArrayView PlistText::trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isXmlSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isXmlSpace(text.back()))
        text.chop(1);
    return text;
}

bool PlistText::decimalShape(QByteArrayView text) {
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    return !digits.isEmpty() && (digits.size() == 1 || digits[0] != '0') &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<PlistValue::Integer> PlistText::decimalInteger(QByteArrayView text) {
    if (!decimalShape(text)) return std::nullopt;
    const bool negative = text.startsWith('-');
    std::uint64_t magnitude = 0;
    for (const char c : negative ? text.sliced(1) : text) {
        const auto digit = std::uint64_t(c - '0');
        // Checked before multiplying, so the sum cannot wrap: 18446744073709551615 passes, and one
        // more is refused at its last digit.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return PlistValue::Integer{magnitude, magnitude >> 63 != 0};
    // A magnitude of exactly 2^63 is allowed, as its negation is the smallest signed value.
    // Negatives are kept as two's complement bits, so -1 becomes all ones with the unsigned flag
    // off.
    if (magnitude > std::uint64_t(1) << 63) return std::nullopt;
    return PlistValue::Integer{std::uint64_t(0) - magnitude, false};
}

QString PlistText::shown(QByteArrayView text) {
    constexpr qsizetype shownLength = 40;
    return printableText(QString::fromUtf8(text.first(std::min(text.size(), shownLength)))) +
           (text.size() > shownLength ? QStringLiteral("…") : QString());
}
