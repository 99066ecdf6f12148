#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Seconds for what the user typed as a timer duration: clock notation ("1:30", "1:30:00"), unit words
// ("1h 30m", "90 seconds") or a bare number of minutes ("5"). Always positive, finite and below 2^63;
// none for anything else.
std::optional<double> parseDuration(const QString& text);

// The integer in text[start, start + length): 0 when the group took no part (start < 0), lies outside the
// text, is empty or holds digits other than ASCII ones; none when it does not fit a signed 64-bit integer.
std::optional<std::int64_t> capturedInteger(QStringView text, qsizetype start, qsizetype length);
