#include "timers/ParseDuration.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double twoToThe63 = 9223372036854775808.0;

bool isBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Spaces and tabs go from both ends; line breaks stay.
QString trimmedLower(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toLower();
}

// strtod in the POSIX locale whatever the user's locale says about the decimal point.
locale_t posixLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// The whole piece must be one number; strtod would skip leading blanks, so they are refused first.
std::optional<double> readNumber(const QString& piece) {
    if (piece.isEmpty()) return std::nullopt;
    const char16_t first = piece.front().unicode();
    if ((first >= 9 && first <= 13) || first == 32) return std::nullopt;
    const QByteArray bytes = piece.toUtf8();
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(bytes.constData(), &end, posixLocale());
    if (errno == ERANGE || end != bytes.constData() + bytes.size()) return std::nullopt;
    return value;
}

std::optional<double> parseClock(const QString& text) {
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
    // Seconds last; the piece before counts minutes, the one before that hours.
    static constexpr double weights[] = {1, 60, 3600};
    double sum = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const std::optional<double> value = readNumber(pieces[i]);
        if (!value) return std::nullopt;
        sum += *value * weights[pieces.size() - 1 - i];
    }
    if (!(sum > 0)) return std::nullopt;
    return sum;
}

struct UnitParts {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
};

// Anchored at both ends: text around the duration makes it no duration ("1.5h" is not five hours).
const QRegularExpression& unitPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(\\d+)\\s*h(?:ours?)?)?[\\s]*(?:(\\d+)\\s*m(?:in(?:utes?)?)?)?[\\s]*"
                       "(?:(\\d+)\\s*s(?:ec(?:onds?)?)?)?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// None when a number cannot be read; all zero when the pattern does not match.
std::optional<UnitParts> matchUnits(const QString& text) {
    const QRegularExpressionMatch match = unitPattern().match(text);
    if (!match.hasMatch()) return UnitParts{};
    std::int64_t values[3] = {};
    for (int group = 1; group <= 3; ++group) {
        const auto value = capturedInteger(text, match.capturedStart(group), match.capturedLength(group));
        if (!value) return std::nullopt;
        values[group - 1] = *value;
    }
    return UnitParts{values[0], values[1], values[2]};
}

std::optional<double> unitTotal(const UnitParts& parts) {
    std::int64_t hourSeconds = 0;
    std::int64_t minuteSeconds = 0;
    std::int64_t total = 0;
    if (__builtin_mul_overflow(parts.hours, std::int64_t{3600}, &hourSeconds) ||
        __builtin_mul_overflow(parts.minutes, std::int64_t{60}, &minuteSeconds) ||
        __builtin_add_overflow(hourSeconds, minuteSeconds, &total) ||
        __builtin_add_overflow(total, parts.seconds, &total))
        return std::nullopt;
    return static_cast<double>(total);
}

std::optional<double> parseBareMinutes(const QString& text) {
    const std::optional<double> minutes = readNumber(text);
    if (!minutes || !(*minutes > 0)) return std::nullopt;
    return *minutes * 60;
}

std::optional<double> parseNotation(const QString& text) {
    if (text.contains(u':')) return parseClock(text);
    const std::optional<UnitParts> parts = matchUnits(text);
    if (!parts) return std::nullopt;
    if (parts->hours > 0 || parts->minutes > 0 || parts->seconds > 0) return unitTotal(*parts);
    return parseBareMinutes(text);
}

} // namespace

std::optional<double> parseDuration(const QString& text) {
    const QString cleaned = trimmedLower(text);
    if (cleaned.isEmpty()) return std::nullopt;
    const std::optional<double> seconds = parseNotation(cleaned);
    if (!seconds || !std::isfinite(*seconds) || !(*seconds < twoToThe63)) return std::nullopt;
    return seconds;
}

std::optional<std::int64_t> capturedInteger(QStringView text, qsizetype start, qsizetype length) {
    if (start < 0 || length <= 0 || start + length > text.size()) return 0;
    const QStringView digits = text.mid(start, length);
    // \d also takes other scripts' digits; such a group counts as nothing rather than spoiling the text.
    if (!std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; })) return 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (QChar c : digits) {
        const int digit = c.unicode() - u'0';
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
