#include "settings/ClockFormatting.h"

#include "common/NowText.h"
#include "common/TempEnv.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <string>

namespace {

// 2026-12-12 23:43:20 UTC: Saturday evening in New York, already Sunday in Berlin.
constexpr qint64 moment = 1797119000000;

struct Case {
    ClockFormat format;
    const char* locale;
    const char* zone;
    std::string expected; // ICU puts U+202F NARROW NO-BREAK SPACE before the day period.
};

const Case cases[] = {
    {ClockFormat::off, "en_US", "America/New_York", ""},
    {ClockFormat::timeShort, "en_US", "America/New_York", "6:43\u202FPM"},
    {ClockFormat::timeMedium, "en_US", "America/New_York", "6:43:20\u202FPM"},
    {ClockFormat::timeLong, "en_US", "America/New_York", "6:43:20\u202FPM EST"},
    {ClockFormat::dateShort, "en_US", "America/New_York", "12/12/2026"},
    {ClockFormat::dateMedium, "en_US", "America/New_York", "Dec 12, 2026"},
    {ClockFormat::dateLong, "en_US", "America/New_York", "December 12, 2026"},
    {ClockFormat::timeDateShort, "en_US", "America/New_York", "12/12/2026, 6:43\u202FPM"},
    {ClockFormat::timeDateMedium, "en_US", "America/New_York", "Dec 12, 2026, 6:43:20\u202FPM"},
    {ClockFormat::timeDateLong, "en_US", "America/New_York", "December 12, 2026 at 6:43:20\u202FPM EST"},
    {ClockFormat::weekdayTime, "en_US", "America/New_York", "Sat 6:43\u202FPM"},
    // The zone moves the date and the weekday too.
    {ClockFormat::off, "en_US", "Europe/Berlin", ""},
    {ClockFormat::timeShort, "en_US", "Europe/Berlin", "12:43\u202FAM"},
    {ClockFormat::timeLong, "en_US", "Europe/Berlin", "12:43:20\u202FAM GMT+1"},
    {ClockFormat::dateShort, "en_US", "Europe/Berlin", "12/13/2026"},
    {ClockFormat::timeDateLong, "en_US", "Europe/Berlin", "December 13, 2026 at 12:43:20\u202FAM GMT+1"},
    {ClockFormat::weekdayTime, "en_US", "Europe/Berlin", "Sun 12:43\u202FAM"},
    // German orders day before month and prefers a 24-hour clock, except where the template says 'h'.
    {ClockFormat::timeShort, "de_DE", "Europe/Berlin", "00:43"},
    {ClockFormat::timeLong, "de_DE", "Europe/Berlin", "00:43:20 MEZ"},
    {ClockFormat::dateMedium, "de_DE", "Europe/Berlin", "13. Dez. 2026"},
    {ClockFormat::timeDateShort, "de_DE", "Europe/Berlin", "13.12.2026, 00:43"},
    {ClockFormat::weekdayTime, "de_DE", "Europe/Berlin", "So. 12:43\u202FAM"},
    // Qt's name for the POSIX locale reads as American English.
    {ClockFormat::timeShort, "C", "Europe/Berlin", "12:43\u202FAM"},
    // An unknown zone is GMT rather than an error.
    {ClockFormat::timeLong, "en_US", "Nowhere/Atlantis", "11:43:20\u202FPM GMT"},
};

TEST(ClockFormatting, FormatsFixedMomentPerLocaleAndZone) {
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.format).toStdString() + " " + c.locale + " " + c.zone);
        EXPECT_EQ(formattedAt(c.format, moment, c.locale, c.zone).toStdString(), c.expected);
    }
}

struct EnvCase {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char* expectedLocale;
};

// Formats now under the given environment and compares with the fixed-moment texts from before the call
// to after it, which absorbs a second boundary and a slow call.
void expectNowMatches(ClockFormat format, const char* locale, const char* zone) {
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString now = formattedNow(format);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_TRUE(shownAtSomeMoment(now, before, after,
                                  [&](qint64 moment) { return formattedAt(format, moment, locale, zone); }));
}

TEST(ClockFormatting, NowFollowsEnvironmentLocaleAndZone) {
    const EnvCase envCases[] = {
        {"", "", "de_DE.UTF-8", "de_DE"},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
        {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "en_US"},
        {"", "", "", "C"},
    };
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        for (const EnvCase& c : envCases) {
            SCOPED_TRACE(std::string(zone) + " LC_ALL=" + c.lcAll + " LC_TIME=" + c.lcTime +
                         " LANG=" + c.lang);
            TempEnv env;
            env.set("TZ", zone);
            env.set("LC_ALL", c.lcAll);
            env.set("LC_TIME", c.lcTime);
            env.set("LANG", c.lang);
            expectNowMatches(ClockFormat::timeDateLong, c.expectedLocale, zone);
            expectNowMatches(ClockFormat::weekdayTime, c.expectedLocale, zone);
        }
    }
}

qint64 utcMs(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// The next moment at which the local second, minute or hour starts, in whole-hour, half-hour and
// changing offsets.
TEST(ClockFormatting, NextLocalBoundaryIsWhereTheShownUnitChanges) {
    const struct {
        const char* zone;
        const char* from;
        int unit;
        const char* expected;
    } boundaryCases[] = {
        {"UTC", "2026-12-12T17:34:12.500Z", 60, "2026-12-12T17:35:00.000Z"},
        {"UTC", "2026-12-12T17:35:00.000Z", 60, "2026-12-12T17:36:00.000Z"},
        {"UTC", "2026-12-12T17:34:12.500Z", 1, "2026-12-12T17:34:13.000Z"},
        {"UTC", "2026-12-12T23:34:12.000Z", 3600, "2026-12-13T00:00:00.000Z"},
        {"Asia/Kolkata", "2026-12-12T17:34:12.000Z", 3600, "2026-12-12T18:30:00.000Z"},
        {"Asia/Kolkata", "2026-12-12T17:34:12.000Z", 60, "2026-12-12T17:35:00.000Z"},
        // 01:30 EST, half an hour before the clocks go forward to 03:00 EDT.
        {"America/New_York", "2026-03-08T06:30:00.000Z", 3600, "2026-03-08T07:00:00.000Z"},
        {"America/New_York", "2026-11-01T05:30:00.000Z", 3600, "2026-11-01T06:00:00.000Z"},
    };
    for (const auto& c : boundaryCases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.from + " unit " + std::to_string(c.unit));
        TempEnv env;
        env.set("TZ", c.zone);
        const qint64 next = nextLocalBoundary(utcMs(c.from), c.unit);
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(next, Qt::UTC).toString(Qt::ISODateWithMs).toStdString(),
                  c.expected);
    }
}

TEST(ClockFormatting, OffIsEmptyNow) {
    EXPECT_TRUE(formattedNow(ClockFormat::off).isEmpty());
}

} // namespace
