#pragma once

#include "settings/ClockFormatting.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

// Whether the text is what formatAt gives for some moment from before to after (milliseconds since the
// epoch): a view formats the current moment somewhere in between, and on a busy machine that can be
// seconds after the first reading.
template <typename FormatAt>
testing::AssertionResult shownAtSomeMoment(const QString& text, qint64 before, qint64 after,
                                           FormatAt formatAt) {
    for (qint64 moment = before;; moment = std::min(moment + 1000, after)) {
        if (text == formatAt(moment)) return testing::AssertionSuccess();
        if (moment == after) break;
    }
    return testing::AssertionFailure()
           << '"' << text.toStdString() << "\" is no moment from \"" << formatAt(before).toStdString()
           << "\" to \"" << formatAt(after).toStdString() << '"';
}

// The current moment in a clock format, as a view shows it a little before the test reads it.
class NowText {
public:
    explicit NowText(ClockFormat format)
        : format(format)
        , before(QDateTime::currentMSecsSinceEpoch()) {}

    testing::AssertionResult shownIn(const QString& text) const {
        return shownAtSomeMoment(text, before, QDateTime::currentMSecsSinceEpoch(),
                                 [this](qint64 moment) { return formattedLocal(format, moment); });
    }

private:
    ClockFormat format;
    qint64 before;
};
