/*
 * Checks that ZFireTimeDecoder::decodeFireTime turns an archived fire time into an absolute date
 * or a remaining interval, or else gives one line that says why not. Small builders make the
 * blobs, through FireTimeArchive or as XML written by hand, and two tables pair them with what is
 * expected. Both tables go through decoderLines(), which hands back the result and the problem
 * text and checks that the decoder logs nothing itself.
 */
#include "timers/ZFireTimeDecoder.h"

#include "common/CapturedLog.h"
#include "common/FireTimeArchive.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Encoding = FireTimeArchive::Encoding;

// The problem one call gives; the decoder itself logs nothing.
QStringList decoderLines(QByteArrayView blob, std::optional<ZFireTimeResult>* result) {
    // The decoder leaves this empty when it succeeds. Returned as a list of none or one, success
    // compares as an empty list and a failure as exactly one line.
    QString problem;
    EXPECT_TRUE(capturedLog([&] { *result = ZFireTimeDecoder::decodeFireTime(blob, problem); }).isEmpty());
    return problem.isEmpty() ? QStringList() : QStringList{problem};
}

// The interval is put first, so the date does not win by its place in the archive.
// "MTTimerTimeDate" does not contain "MTTimerDate", the name used by the other dates here, so both
// names must be taken as dates.
QByteArray bothClasses(Encoding encoding) {
    FireTimeArchive archive;
    archive.objectWith("MTTimerTimeInterval", plist_new_real(30)).classNamed("MTTimerTimeInterval");
    archive.objectWith("NS.time", plist_new_real(100)).classNamed("MTTimerTimeDate");
    return archive.bytes(encoding);
}

// The class is matched by a part of its name, "MTTimerDate" in the middle. Case does count:
// "mttimerdate" is among the unknown names further down.
QByteArray wrappedClassName(Encoding encoding) {
    FireTimeArchive archive;
    archive.objectWith("NS.time", plist_new_real(5)).classNamed("QXMTTimerDateV2");
    return archive.bytes(encoding);
}

// A whole number is as good as a real: 978307200 + 700000000 gives 1678307200, the same as for the
// real value.
QByteArray integerTime(Encoding encoding) {
    FireTimeArchive archive;
    archive.objectWith("NS.time", plist_new_uint(700000000)).classNamed("MTTimerDate");
    return archive.bytes(encoding);
}

// A string "NS.time" is passed over; the first numeric one wins.
QByteArray severalTimes(Encoding encoding) {
    FireTimeArchive archive;
    // The class name comes with the string, yet the answer is 40 from a later object, so the time
    // is looked for across the archive and not just beside the class.
    archive.objectWith("NS.time", plist_new_string("12")).classNamed("MTTimerDate");
    archive.objectWith("NS.time", plist_new_real(40)).objectWith("NS.time", plist_new_real(50));
    return archive.bytes(encoding);
}

QByteArray integerInterval(Encoding encoding) {
    FireTimeArchive archive;
    // An interval is handed on as it is, 90 staying 90, with no reference date added.
    archive.objectWith("MTTimerTimeInterval", plist_new_uint(90)).classNamed("MTTimerTimeInterval");
    return archive.bytes(encoding);
}

TEST(ZFireTimeDecoder, ReadsDatesAndIntervalsInBothEncodings) {
    struct Case {
        const char* name;
        // A plain function pointer takes both the named builders and the lambdas, which must
        // therefore capture nothing. Each builder is called once for each encoding.
        QByteArray (*archive)(Encoding);
        ZFireTimeResult expected;
    };
    const Case cases[] = {
        {"reference date", [](Encoding e) { return FireTimeArchive::date(0, e); },
         ZFireTimeResult::absoluteFireDate(FireTimeArchive::referenceDate)},
        {"2023-03-08 20:26:40 UTC", [](Encoding e) { return FireTimeArchive::date(700000000, e); },
         ZFireTimeResult::absoluteFireDate(1678307200)},
        {"fraction kept", [](Encoding e) { return FireTimeArchive::date(12.75, e); },
         ZFireTimeResult::absoluteFireDate(FireTimeArchive::referenceDate + 12.75)},
        {"integer time", integerTime, ZFireTimeResult::absoluteFireDate(1678307200)},
        {"date wins over interval", bothClasses,
         ZFireTimeResult::absoluteFireDate(FireTimeArchive::referenceDate + 100)},
        {"class name contains the date class", wrappedClassName,
         ZFireTimeResult::absoluteFireDate(FireTimeArchive::referenceDate + 5)},
        {"first numeric time", severalTimes,
         ZFireTimeResult::absoluteFireDate(FireTimeArchive::referenceDate + 40)},
        {"interval", [](Encoding e) { return FireTimeArchive::interval(125.5, e); },
         ZFireTimeResult::remainingInterval(125.5)},
        {"integer interval", integerInterval, ZFireTimeResult::remainingInterval(90)},
    };
    for (const Case& c : cases) {
        for (const Encoding encoding : {Encoding::binary, Encoding::xml}) {
            std::optional<ZFireTimeResult> result;
            EXPECT_TRUE(decoderLines(c.archive(encoding), &result).isEmpty()) << c.name;
            // Comparing the optional with a plain value is false when it is empty, so a missing
            // result fails the check without being dereferenced. 12.75 and 125.5 have exact binary
            // forms, so no tolerance is needed.
            EXPECT_EQ(result, c.expected) << c.name << (encoding == Encoding::xml ? " (XML)" : " (binary)");
        }
    }
}

QByteArray xmlPlist(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">") + body +
           "</plist>";
}

// The archive always holds a usable NS.time, so only the class names can be at fault. With no
// names the error lists an empty [].
QByteArray onlyClasses(std::initializer_list<const char*> names) {
    FireTimeArchive archive;
    archive.objectWith("NS.time", plist_new_real(1));
    for (const char* name : names)
        archive.classNamed(name);
    return archive.bytes(Encoding::binary);
}

// The reverse of onlyClasses(): the class is known and the value under key is what cannot be used,
// be it a string, a boolean, NaN or infinity.
QByteArray numberOf(const char* key, const char* className, plist_t value) {
    FireTimeArchive archive;
    archive.objectWith(key, value).classNamed(className);
    return archive.bytes(Encoding::binary);
}

TEST(ZFireTimeDecoder, EveryFailureIsOneLineAndNoResult) {
    const QByteArray archive = FireTimeArchive::date(1, Encoding::binary);
    // A binary plist is read from the trailer at its end, so cutting 9 bytes off or keeping only
    // the first 40 makes it unreadable. Quotes, backslashes, line breaks and control characters in
    // class names come out escaped, which keeps a name with a newline on one line. The last blob
    // is well-formed XML padded with spaces beyond maxBlobSize, so its length alone makes it fail.
    const struct {
        QByteArray blob;
        QString line;
    } cases[] = {
        {"not a property list", "Failed to deserialize ZFIRETIME plist"},
        {archive.left(archive.size() - 9), "Failed to deserialize ZFIRETIME plist"},
        {archive.left(40), "Failed to deserialize ZFIRETIME plist"},
        {xmlPlist("<array><string>$objects</string></array>"), "Failed to deserialize ZFIRETIME plist"},
        {xmlPlist("<dict/>"), "ZFIRETIME plist missing $objects array"},
        {xmlPlist("<dict><key>$top</key><dict/></dict>"), "ZFIRETIME plist missing $objects array"},
        {xmlPlist("<dict><key>$objects</key><dict/></dict>"), "ZFIRETIME plist missing $objects array"},
        {onlyClasses({"NSObject"}), "Unknown ZFIRETIME class names: [\"NSObject\"]"},
        {onlyClasses({"NSDate", "mttimerdate"}),
         "Unknown ZFIRETIME class names: [\"NSDate\", \"mttimerdate\"]"},
        {onlyClasses({}), "Unknown ZFIRETIME class names: []"},
        {onlyClasses({"a\"b\\c\nTimerPoller error: forged\x1b\u2028"}),
         "Unknown ZFIRETIME class names: [\"a\\\"b\\\\c\\nTimerPoller error: forged\\u{1b}\\u{2028}\"]"},
        {numberOf("NS.time", "MTTimerDate", plist_new_string("700000000")),
         "Running timer blob found but no NS.time value"},
        {numberOf("NS.time", "MTTimerDate", plist_new_real(std::numeric_limits<double>::quiet_NaN())),
         "Running timer blob found but no NS.time value"},
        {numberOf("NS.time", "MTTimerDate", plist_new_real(std::numeric_limits<double>::infinity())),
         "Running timer blob found but no NS.time value"},
        {numberOf("MTTimerTimeInterval", "MTTimerTimeInterval", plist_new_bool(1)),
         "Paused timer blob found but no MTTimerTimeInterval value"},
        {xmlPlist("<dict><key>$objects</key><array/></dict>") +
             QByteArray(ZFireTimeDecoder::maxBlobSize, ' '),
         "Failed to deserialize ZFIRETIME plist"},
    };
    for (const auto& c : cases) {
        std::optional<ZFireTimeResult> result;
        // Only the first 80 bytes are printed on failure, because the padded blob is longer than
        // maxBlobSize.
        EXPECT_EQ(decoderLines(c.blob, &result), QStringList{c.line}) << c.blob.left(80).toStdString();
        EXPECT_FALSE(result.has_value());
    }
}

} // namespace
