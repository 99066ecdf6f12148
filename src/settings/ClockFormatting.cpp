#include "settings/ClockFormatting.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <string>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace {

// Skeletons handed to the pattern generator, so each locale orders and punctuates the fields itself.
// 'j' takes the locale's preferred hour cycle; weekdayTime keeps the 12-hour 'h' of its template.
//
//   format          skeleton       en_US, America/New_York
//   timeShort       jmm            6:43 PM
//   timeMedium      jmmss          6:43:20 PM
//   timeLong        jmmssz         6:43:20 PM EST
//   dateShort       yMd            12/12/2026
//   dateMedium      yMMMd          Dec 12, 2026
//   dateLong        yMMMMd         December 12, 2026
//   timeDateShort   yMdjmm         12/12/2026, 6:43 PM
//   timeDateMedium  yMMMdjmmss     Dec 12, 2026, 6:43:20 PM
//   timeDateLong    yMMMMdjmmssz   December 12, 2026 at 6:43:20 PM EST
//   weekdayTime     EEEhmma        Sat 6:43 PM
const char* skeleton(ClockFormat format) {
    switch (format) {
    case ClockFormat::off:
        return "";
    case ClockFormat::timeShort:
        return "jmm";
    case ClockFormat::timeMedium:
        return "jmmss";
    case ClockFormat::timeLong:
        return "jmmssz";
    case ClockFormat::dateShort:
        return "yMd";
    case ClockFormat::dateMedium:
        return "yMMMd";
    case ClockFormat::dateLong:
        return "yMMMMd";
    case ClockFormat::timeDateShort:
        return "yMdjmm";
    case ClockFormat::timeDateMedium:
        return "yMMMdjmmss";
    case ClockFormat::timeDateLong:
        return "yMMMMdjmmssz";
    case ClockFormat::weekdayTime:
        return "EEEhmma";
    }
    return "";
}

QString toQString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Qt names the POSIX locale "C"; ICU would read that as an unknown language and fall back to root.
icu::Locale icuLocale(const QString& name) {
    if (name == QLatin1String("C")) return icu::Locale("en_US_POSIX");
    return icu::Locale::createCanonical(name.toUtf8().constData());
}

// Same precedence Qt gives its time locale, but read now: Qt's system locale is fixed at start-up.
QString timeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return QLocale(value).name();
    }
    return QLocale::c().name();
}

// Building a pattern generator loads the locale's data and costs far more than formatting, and the
// clock asks every second with the same locale and format: the last formatter is kept per thread.
icu::SimpleDateFormat* formatterFor(ClockFormat format, const icu::Locale& locale) {
    thread_local struct {
        std::string localeName;
        ClockFormat format = ClockFormat::off;
        std::unique_ptr<icu::SimpleDateFormat> formatter;
    } kept;
    if (kept.formatter && kept.format == format && kept.localeName == locale.getName())
        return kept.formatter.get();
    kept.formatter.reset();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) return nullptr;
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString(skeleton(format)), status);
    if (U_FAILURE(status)) return nullptr;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return nullptr;
    kept = {locale.getName(), format, std::move(formatter)};
    return kept.formatter.get();
}

QString formatMoment(ClockFormat format, qint64 msecsSinceEpoch, const icu::Locale& locale,
                     const icu::TimeZone& zone) {
    icu::SimpleDateFormat* formatter = formatterFor(format, locale);
    if (!formatter) return {};
    formatter->setTimeZone(zone);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(msecsSinceEpoch), text, nullptr, status);
    return U_FAILURE(status) ? QString() : toQString(text);
}

// ICU's default zone is cached on first use; detecting the host zone each time follows a changed $TZ.
std::unique_ptr<icu::TimeZone> hostZone() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone) zone.reset(icu::TimeZone::getUnknown().clone());
    return zone;
}

} // namespace

QString formattedNow(ClockFormat format) {
    return formattedLocal(format, QDateTime::currentMSecsSinceEpoch());
}

QString formattedLocal(ClockFormat format, qint64 msecsSinceEpoch) {
    if (format == ClockFormat::off) return {};
    const std::unique_ptr<icu::TimeZone> zone(hostZone());
    return formatMoment(format, msecsSinceEpoch, icuLocale(timeLocaleName()), *zone);
}

qint64 nextLocalBoundary(qint64 msecsSinceEpoch, int unitSeconds) {
    const std::unique_ptr<icu::TimeZone> zone(hostZone());
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(static_cast<UDate>(msecsSinceEpoch), false, raw, dst, status);
    const qint64 offset = U_FAILURE(status) ? 0 : qint64(raw) + dst;
    const qint64 unit = qint64(std::max(unitSeconds, 1)) * 1000;
    const qint64 local = msecsSinceEpoch + offset;
    const qint64 floored = local >= 0 ? local / unit * unit : (local - unit + 1) / unit * unit;
    return floored + unit - offset;
}

QString formattedAt(ClockFormat format, qint64 msecsSinceEpoch, const QString& localeName,
                    const QString& timeZoneId) {
    if (format == ClockFormat::off) return {};
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString(reinterpret_cast<const char16_t*>(timeZoneId.constData()), timeZoneId.size())));
    if (!zone) return {};
    return formatMoment(format, msecsSinceEpoch, icuLocale(localeName), *zone);
}
