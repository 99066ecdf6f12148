/*
 * Turns text into one log-safe line: printableText() asks needsEscape() about each UTF-16 unit and
 * writes those it picks through escapeSequence().
 */
#include "platform/common/PrintableText.h"

#include <algorithm>

namespace {

bool needsEscape(QChar c) {
    // The backslash counts too, so that a typed "\n" comes out as "\\n" and differs from a real
    // line break.
    if (c.unicode() < 0x80) return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'\\';
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

QString escapeSequence(QChar c) {
    switch (c.unicode()) {
    case u'\\':
        return QStringLiteral("\\\\");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    }
    return QStringLiteral("\\u{%1}").arg(uint(c.unicode()), 0, 16);
}

} // namespace

QString printableText(const QString& text) {
    // Most texts have nothing to escape and are returned as they are, without a copy.
    if (std::none_of(text.cbegin(), text.cend(), needsEscape)) return text;
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text)
        result += needsEscape(c) ? escapeSequence(c) : QString(c);
    return result;
}
