/*
 * Checks that printableText leaves ordinary and non-ASCII text alone but turns line breaks,
 * control characters and the backslash into visible escapes, so that an escape in the output
 * cannot be confused with the same characters typed in the input.
 */
#include "platform/common/PrintableText.h"

#include <gtest/gtest.h>

TEST(PrintableText, EscapesWhatCouldBreakOrForgeALine) {
    const std::pair<QString, QString> cases[] = {
        {"Files", "Files"},
        {"Caf\u00e9 \u2014 \u65e5\u672c", "Caf\u00e9 \u2014 \u65e5\u672c"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"back\\slash", "back\\\\slash"},
        {QString("nul") + QChar(0) + "del" + QChar(0x7F), "nul\\u{0}del\\u{7f}"},
        {QString("line") + QChar(0x2028) + "para" + QChar(0x2029) + "next" + QChar(0x85),
         "line\\u{2028}para\\u{2029}next\\u{85}"},
    };
    for (const auto& [text, printable] : cases)
        EXPECT_EQ(printableText(text), printable) << text.toStdString();
}
