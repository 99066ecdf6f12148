/*
 * Turns a fire-time blob into an absolute date or a remaining interval. The blob is parsed as a
 * property list, the $objects table is taken from its root dictionary, the class names found there
 * choose between a running and a paused timer, and the first finite number under the matching key
 * gives the value. No state is kept between calls; a step that fails leaves its reason in problem
 * and returns nothing.
 */
#include "timers/ZFireTimeDecoder.h"

#include "platform/common/PlistValue.h"
#include "platform/common/PrintableText.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the archive's reference date.
constexpr double referenceDateOffset = 978307200;

std::optional<PlistValue> parse(QByteArrayView blob) {
    // Checked before parsing, so that an oversized blob costs no parse; one of exactly 65536 bytes
    // is still read.
    if (blob.size() > ZFireTimeDecoder::maxBlobSize) return std::nullopt;
    try {
        return PlistValue::fromData(blob);
    } catch (const PlistError&) {
        return std::nullopt;
    }
}

// A name from the store is written as a string literal, so that it cannot break the log line or forge
// another.
QString quotedName(const QString& name) {
    return QLatin1Char('"') + printableText(name).replace(QLatin1Char('"'), QLatin1String("\\\"")) +
           QLatin1Char('"');
}

QString quotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(quotedName(name));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A NaN or infinite time is no time: it would make a timer's remaining seconds meaningless.
bool isNumber(const PlistValue& value) {
    const bool numeric = value.kind() == PlistValue::Kind::real || value.kind() == PlistValue::Kind::integer;
    return numeric && std::isfinite(value.toDouble());
}

} // namespace

std::optional<ZFireTimeResult> ZFireTimeDecoder::decodeFireTime(QByteArrayView blob, QString& problem) {
    const std::optional<PlistValue> root = parse(blob);
    if (!root || root->kind() != PlistValue::Kind::dict) {
        problem = QStringLiteral("Failed to deserialize ZFIRETIME plist");
        return std::nullopt;
    }
    const PlistValue* objects = root->toDict().find(QStringLiteral("$objects"));
    if (!objects || objects->kind() != PlistValue::Kind::array) {
        problem = QStringLiteral("ZFIRETIME plist missing $objects array");
        return std::nullopt;
    }
    return decodeObjects(objects->toArray(), problem);
}

std::optional<ZFireTimeResult> ZFireTimeDecoder::decodeObjects(const PlistArray& objects, QString& problem) {
    const QStringList names = classNames(objects);
    const auto named = [&names](QLatin1String part) {
        return std::any_of(names.cbegin(), names.cend(),
                           [part](const QString& name) { return name.contains(part); });
    };
    // Dates are tested before intervals, so a table naming both kinds is read as a running timer.
    // A class name matches when it merely contains the text.
    if (named(QLatin1String("MTTimerDate")) || named(QLatin1String("MTTimerTimeDate"))) {
        // NS.time counts from 2001, so the offset moves it to 1970: 700000000 becomes 1678307200.
        if (const auto time = firstNumber(objects, QStringLiteral("NS.time")))
            return ZFireTimeResult::absoluteFireDate(*time + referenceDateOffset);
        problem = QStringLiteral("Running timer blob found but no NS.time value");
        return std::nullopt;
    }
    if (named(QLatin1String("MTTimerTimeInterval"))) {
        if (const auto interval = firstNumber(objects, QStringLiteral("MTTimerTimeInterval")))
            return ZFireTimeResult::remainingInterval(*interval);
        problem = QStringLiteral("Paused timer blob found but no MTTimerTimeInterval value");
        return std::nullopt;
    }
    problem = QStringLiteral("Unknown ZFIRETIME class names: %1").arg(quotedList(names));
    return std::nullopt;
}

QStringList ZFireTimeDecoder::classNames(const PlistArray& objects) {
    QStringList names;
    for (const PlistValue& item : objects) {
        // Entries that are not dictionaries are passed over. A table without any class name gives
        // an empty list, which ends as an unknown class with [] in the message.
        if (item.kind() != PlistValue::Kind::dict) continue;
        const PlistValue* name = item.toDict().find(QStringLiteral("$classname"));
        if (name && name->kind() == PlistValue::Kind::string) names.append(name->toString());
    }
    return names;
}

std::optional<double> ZFireTimeDecoder::firstNumber(const PlistArray& objects, const QString& key) {
    for (const PlistValue& item : objects) {
        if (item.kind() != PlistValue::Kind::dict) continue;
        const PlistValue* value = item.toDict().find(key);
        // An unusable value does not end the search: with NaN under the key in one dictionary and
        // 5 in a later one, the result is 5.
        if (value && isNumber(*value)) return value->toDouble();
    }
    return std::nullopt;
}
