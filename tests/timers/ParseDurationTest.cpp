/*
 * Checks parseDuration against a table of typed texts, where nullopt means that the text is no
 * duration, and capturedInteger, which reads a number from a given stretch of a text.
 */
#include "timers/ParseDuration.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// All spellings in typed have to give the same result.
struct DurationCase {
    QStringList typed;
    std::optional<double> seconds;
};

TEST(ParseDuration, ReadsTheThreeNotations) {
    // A bare number counts as minutes, so "1.5" is 90 seconds. Parts between colons are not held
    // to 59 or to whole numbers: "1:75" is 60 + 75 = 135, "1:-30" is 60 - 30 = 30. A total of zero
    // is refused.
    const DurationCase cases[] = {
        {{"5"}, 300},
        {{"1:30"}, 90},
        {{"25m"}, 1500},
        {{"1:30:00"}, 5400},
        {{"90s", "90 sec", "90 seconds"}, 90},
        {{"1h30m", "1 hour 30 minutes"}, 5400},
        {{"2h 15s"}, 7215},
        {{"5 min 30 s"}, 330},
        {{"10M"}, 600},
        {{"0h30m"}, 1800},
        {{"1.5"}, 90},
        {{"90"}, 5400},
        {{"1::30", "1:30:"}, 90},
        {{"1:75"}, 135},
        {{"1.5:00"}, 90},
        {{"1:-30"}, 30},
        {{"1:30.7"}, 90.7},
        {{"\t 25m\u00a0 "}, 1500},
        // Digits of other scripts match the pattern but count as zero.
        {{QStringLiteral("1h \u0665m")}, 3600},
        {{QStringLiteral("\u0665m")}, std::nullopt},
        {{"-1:30"}, std::nullopt},
        {{":30", "1:2:3:4"}, std::nullopt},
        {{"1 :30", "1: 30"}, std::nullopt},
        {{"0", "0:00", "0m"}, std::nullopt},
        {{"5mins", "5 mins", "1hr"}, std::nullopt},
        {{"", "   "}, std::nullopt},
        {{"2562047788015216h"}, std::nullopt},
        {{"99999999999999999999"}, std::nullopt},
        {{"inf:0", "nan", "inf", "1e400"}, std::nullopt},
        // Text around a duration makes it no duration: the whole text must match.
        {{"1.5h", "-5m", "abc 10m"}, std::nullopt},
        // A number too large to read spoils the whole text instead of counting as zero.
        {{"99999999999999999999h 5m", "1h 99999999999999999999s"}, std::nullopt},
    };
    for (const DurationCase& c : cases) {
        for (const QString& typed : c.typed)
            EXPECT_EQ(parseDuration(typed), c.seconds) << typed.toStdString();
    }
}

struct CaptureCase {
    QString text;
    qsizetype start;
    qsizetype length;
    std::optional<std::int64_t> value;
};

TEST(ParseDuration, CapturedIntegerReadsOnlyWhatFitsAndIsAscii) {
    // Only a number too large gives nullopt, such as the one just above INT64_MAX. A start of -1,
    // an empty stretch, one running past the end and digits outside ASCII all read as 0.
    const CaptureCase cases[] = {
        {"12h", 0, 2, 12},
        {"12h", -1, 0, 0},
        {"12h", 2, 5, 0},
        {"12h", 1, 0, 0},
        {"9223372036854775807", 0, 19, INT64_MAX},
        {"9223372036854775808", 0, 19, std::nullopt},
        {QStringLiteral("\u0661\u0662"), 0, 2, 0},
    };
    for (const CaptureCase& c : cases)
        EXPECT_EQ(capturedInteger(c.text, c.start, c.length), c.value)
            << c.text.toStdString() << " " << c.start;
}

} // namespace
