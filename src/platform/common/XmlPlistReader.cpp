#include "platform/common/XmlPlistReader.h"

#include "platform/common/PlistText.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

namespace {

using Token = XmlScanner::Token;

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many digits the text starts with.
qsizetype digitsAt(QByteArrayView text) {
    qsizetype count = 0;
    while (count < text.size() && isDigit(text[count]))
        ++count;
    return count;
}

// A number as written in a property list, or the not-a-number and infinities libplist writes.
bool holdsReal(QByteArrayView text) {
    text = PlistText::trimmed(text);
    if (text.startsWith('+') || text.startsWith('-')) text = text.sliced(1);
    for (const char* word : {"nan", "inf", "infinity"})
        if (text.compare(word, Qt::CaseInsensitive) == 0) return true;
    const qsizetype whole = digitsAt(text);
    text = text.sliced(whole);
    qsizetype fraction = 0;
    if (text.startsWith('.')) {
        fraction = digitsAt(text.sliced(1));
        text = text.sliced(1 + fraction);
    }
    if (whole + fraction == 0) return false;
    if (text.startsWith('e') || text.startsWith('E')) {
        text = text.sliced(1);
        if (text.startsWith('+') || text.startsWith('-')) text = text.sliced(1);
        const qsizetype exponent = digitsAt(text);
        if (exponent == 0) return false;
        text = text.sliced(exponent);
    }
    return text.isEmpty();
}

// A calendar date and time of day, in the form libplist writes, which every reader reads: no blanks, no
// fraction of a second, and the Z.
bool holdsDate(QByteArrayView text) {
    static const QRegularExpression date(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z$"));
    const QRegularExpressionMatch match = date.match(QString::fromLatin1(text));
    const auto part = [&match](int n) { return match.captured(n).toInt(); };
    return match.hasMatch() && QDate(part(1), part(2), part(3)).isValid() &&
           QTime(part(4), part(5), part(6)).isValid();
}

// Base 64 with blanks anywhere; none at all is empty data.
bool holdsData(QByteArrayView text) {
    const auto isLetter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '+' || c == '/';
    };
    qsizetype letters = 0;
    qsizetype padding = 0;
    for (const char c : text) {
        if (isXmlBlank(c)) continue;
        if (c == '=' && letters % 4 >= 2) {
            ++padding;
        } else if (!isLetter(c) || padding > 0) {
            return false;
        }
        if (c != '=') ++letters;
    }
    return (letters + padding) % 4 == 0 && padding <= 2;
}

// An integer that other readers read (as a number of any size, a hexadecimal one or one with leading
// zeros) but this one reads only as the decimal number within 64 bits it may be; any other is no integer
// anywhere.
bool otherReadersReadInteger(QByteArrayView text) {
    const bool hexadecimal = text.startsWith("0x") || text.startsWith("0X");
    QByteArrayView digits = hexadecimal ? text.sliced(2) : PlistText::trimmed(text);
    if (hexadecimal) {
        while (!digits.isEmpty() && isXmlBlank(digits.back()))
            digits.chop(1);
    } else if (digits.startsWith('+') || digits.startsWith('-')) {
        digits = digits.sliced(1);
    }
    const auto isDigitOf = [hexadecimal](char c) {
        return isDigit(c) || (hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigitOf);
}

bool holdsNothing(QByteArrayView text) {
    return PlistText::trimmed(text).isEmpty();
}

// The number a real's text says (blanks and a '+' allowed); past a double's range, the infinity or zero
// every reader makes of it.
double realValue(QByteArrayView text) {
    text = PlistText::trimmed(text);
    if (text.startsWith('+')) text = text.sliced(1);
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc::result_out_of_range)
        return value;
    const bool negative = text.startsWith('-');
    const qsizetype exponentAt = std::max(text.indexOf('e'), text.indexOf('E'));
    const QByteArrayView mantissa = exponentAt < 0 ? text : text.first(exponentAt);
    const qint64 exponent = exponentAt < 0 ? 0 : text.sliced(exponentAt + 1).toByteArray().toLongLong();
    // Too large when the first digit that is not 0 stands before the point, once the exponent moved it.
    const qsizetype point = mantissa.contains('.') ? mantissa.indexOf('.') : mantissa.size();
    const qsizetype firstDigit =
        std::distance(mantissa.begin(), std::find_if(mantissa.begin(), mantissa.end(),
                                                     [](char c) { return c >= '1' && c <= '9'; }));
    const bool large = (firstDigit < point ? point - firstDigit : point - firstDigit + 1) + exponent > 0;
    const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

// Every character of a string is kept, a byte-order mark that begins it too.
QString stringValue(QByteArrayView utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

bool isBlankText(QByteArrayView text) {
    return PlistText::trimmed(text).isEmpty();
}

bool isScalar(QByteArrayView name) {
    static const QByteArrayView names[] = {"string", "integer", "real", "true", "false", "date", "data"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool isValue(QByteArrayView name) {
    return name == "dict" || name == "array" || isScalar(name);
}

// The element a value of another kind than a string must hold, and how it is said.
struct Judged {
    QByteArrayView name;
    bool (*holds)(QByteArrayView);
    const char* expected;
};
const Judged judged[] = {{"real", holdsReal, "a real number"},
                         {"date", holdsDate, "a date"},
                         {"data", holdsData, "base-64 data"},
                         {"true", holdsNothing, "empty"},
                         {"false", holdsNothing, "empty"}};

} // namespace

PlistValue XmlPlistReader::read(QByteArrayView xml) {
    XmlPlistReader reader(xml);
    return reader.document();
}

XmlPlistReader::XmlPlistReader(QByteArrayView xml)
    : scanner(xml) {}

QString XmlPlistReader::where(qsizetype offset) const {
    const XmlScanner::Position position = scanner.position(offset);
    return QStringLiteral("line %1, column %2").arg(position.line).arg(position.column);
}

// The place is said with the innermost element read and the key of the innermost dictionary entry.
void XmlPlistReader::refuse(const QString& reason, qsizetype offset) const {
    QString place = where(offset);
    if (!frames.empty()) place += QStringLiteral(", in <%1>").arg(QString::fromUtf8(frames.back().element));
    const auto keyed =
        std::find_if(frames.rbegin(), frames.rend(), [](const Frame& frame) { return frame.key; });
    if (keyed != frames.rend())
        place += QStringLiteral(" under the key \"%1\"").arg(PlistText::shown(keyed->key->toUtf8()));
    throw PlistError(
        QStringLiteral("The property list cannot be read: %1 (%2).").arg(reason, place).toStdString());
}

void XmlPlistReader::refuseReplaced(const PlistValue::RefusedText& refused, const QString& key) const {
    throw PlistError(
        QStringLiteral("The property list cannot be read: <integer>%1</integer> is not a decimal "
                       "integer within 64 bits (line %2, column %3, in <integer> under the key \"%4\"), "
                       "and its key is given again.")
            .arg(PlistText::shown(refused.text))
            .arg(refused.line)
            .arg(refused.column)
            .arg(PlistText::shown(key.toUtf8()))
            .toStdString());
}

XmlScanner::Token XmlPlistReader::next() {
    try {
        return scanner.next();
    } catch (const XmlScanner::Error& error) {
        refuse(error.reason, error.offset);
    }
}

// <plist> holds one value; a value standing alone is read as well.
PlistValue XmlPlistReader::document() {
    next();
    if (scanner.name() != "plist") {
        const Read root = value(1);
        next();
        return root.value;
    }
    frames.push_back({"plist", std::nullopt});
    std::optional<Read> root;
    for (Token token = next(); token != Token::endTag; token = next()) {
        if (token == Token::text) {
            if (!isBlankText(scanner.text())) refuse(QStringLiteral("text inside <plist>"), scanner.offset());
            continue;
        }
        if (root) refuse(QStringLiteral("a second value inside <plist>"), scanner.offset());
        root = value(1);
    }
    if (!root) refuse(QStringLiteral("<plist> holds no value"), scanner.offset());
    frames.pop_back();
    // What follows the root is checked to the end, as XML's.
    next();
    return root->value;
}

// The value of the start tag just read, up to its end tag.
XmlPlistReader::Read XmlPlistReader::value(int depth) {
    const QByteArray name = scanner.name();
    const qsizetype start = scanner.offset();
    frames.push_back({name, std::nullopt});
    const bool container = name == "dict" || name == "array";
    if (container && depth > PlistValue::maxDepth)
        refuse(QStringLiteral("the property list is nested more than %1 deep").arg(PlistValue::maxDepth),
               start);
    if (name == "key") refuse(QStringLiteral("a <key> outside a dictionary"), start);
    if (!container && !isScalar(name))
        refuse(QStringLiteral("<%1> is no element of a property list").arg(QString::fromUtf8(name)), start);
    Read read = name == "dict" ? dict(depth) : name == "array" ? array(depth) : scalar();
    frames.pop_back();
    return read;
}

XmlPlistReader::Read XmlPlistReader::dict(int depth) {
    PlistDict dict;
    // The refusals each key's value holds, for when the key is given again.
    QHash<QString, std::shared_ptr<const PlistValue::RefusedText>> refusals;
    std::optional<qsizetype> waiting;
    for (Token token = next(); token != Token::endTag; token = next()) {
        const qsizetype at = scanner.offset();
        if (token == Token::text) {
            if (!isBlankText(scanner.text()))
                refuse(QStringLiteral("text between the entries of a dictionary"), at);
            continue;
        }
        if (scanner.name() == "key") {
            if (waiting) refuse(QStringLiteral("a <key> follows a key that has no value"), at);
            frames.push_back({"key", std::nullopt});
            frames[frames.size() - 2].key = stringValue(textUpToEnd());
            frames.pop_back();
            waiting = at;
            continue;
        }
        if (!isValue(scanner.name())) value(depth + 1);
        if (!waiting)
            refuse(QStringLiteral("<%1> with no <key> before it in a dictionary")
                       .arg(QString::fromUtf8(scanner.name())),
                   at);
        waiting.reset();
        Read read = value(depth + 1);
        const QString key = *frames.back().key;
        if (const auto replaced = refusals.constFind(key); replaced != refusals.cend())
            refuseReplaced(**replaced, key);
        if (read.refused) refusals.insert(key, read.refused);
        dict.insert(key, std::move(read.value));
    }
    if (waiting) refuse(QStringLiteral("the key has no value"), *waiting);
    return {std::move(dict), refusals.isEmpty() ? nullptr : *refusals.cbegin()};
}

XmlPlistReader::Read XmlPlistReader::array(int depth) {
    PlistArray array;
    std::shared_ptr<const PlistValue::RefusedText> refused;
    for (Token token = next(); token != Token::endTag; token = next()) {
        if (token == Token::text) {
            if (!isBlankText(scanner.text()))
                refuse(QStringLiteral("text between the items of an array"), scanner.offset());
            continue;
        }
        Read read = value(depth + 1);
        if (!refused) refused = std::move(read.refused);
        array.push_back(std::move(read.value));
    }
    return {std::move(array), std::move(refused)};
}

// The text of an element that holds only text; comments are left out, CDATA sections are text.
QByteArray XmlPlistReader::textUpToEnd() {
    QByteArray text;
    for (Token token = next(); token != Token::endTag; token = next()) {
        if (token == Token::startTag)
            refuse(QStringLiteral("markup inside a value: <%1>").arg(QString::fromUtf8(scanner.name())),
                   scanner.offset());
        text += scanner.text();
    }
    return text;
}

// A decimal integer within 64 bits is read. Text that other readers read as an integer (hexadecimal, with
// leading zeros or past 64 bits) is refused where it is used, and when its key is given again; other text
// is refused here.
XmlPlistReader::Read XmlPlistReader::integer(const QByteArray& text, qsizetype start) const {
    if (const auto number = PlistText::decimalInteger(PlistText::trimmed(text))) return {*number, nullptr};
    if (!otherReadersReadInteger(text))
        refuse(
            QStringLiteral("the text of <integer>%1</integer> is not an integer").arg(PlistText::shown(text)),
            start);
    const XmlScanner::Position position = scanner.position(start);
    auto refused = std::make_shared<const PlistValue::RefusedText>(
        PlistValue::RefusedText{text, position.line, position.column});
    return {PlistValue::Integer{0, false, refused}, refused};
}

// libplist would read an integer that is not decimal as another number, a real number, a date or data that
// holds no value of its kind as 0, the first moment of 2001 or no bytes, and <true> or <false> whatever text
// they hold; each is judged here. An integer is refused only where it is used.
XmlPlistReader::Read XmlPlistReader::scalar() {
    const QByteArray name = scanner.name();
    const qsizetype start = scanner.offset();
    const QByteArray text = textUpToEnd();
    if (name == "string") return {stringValue(text), nullptr};
    if (name == "integer") return integer(text, start);
    const auto* kind = std::find_if(std::begin(judged), std::end(judged),
                                    [&name](const Judged& each) { return each.name == name; });
    if (!kind->holds(text))
        refuse(QStringLiteral("the text of <%1>%2</%1> is not %3")
                   .arg(QString::fromUtf8(name), PlistText::shown(text), QString::fromLatin1(kind->expected)),
               start);
    if (name == "real") return {realValue(text), nullptr};
    if (name == "true" || name == "false") return {name == "true", nullptr};
    return {PlistValue::Other{}, nullptr};
}
