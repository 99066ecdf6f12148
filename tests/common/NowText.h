#pragma once

#include "settings/ClockFormatting.h"

#include <gtest/gtest.h>

// A view formats the current moment a little before the test reads it; a clock tick in between is no fault,
// so the text may match the moment before or after.
class NowText {
public:
    explicit NowText(ClockFormat format)
        : format(format)
        , before(formattedNow(format)) {}

    testing::AssertionResult shownIn(const QString& text) const {
        const QString after = formattedNow(format);
        if (text == before || text == after) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << '"' << text.toStdString() << "\" is neither \"" << before.toStdString() << "\" nor \""
               << after.toStdString() << '"';
    }

private:
    ClockFormat format;
    QString before;
};
