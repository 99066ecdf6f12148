#include "platform/common/XmlPlistReader.h"

#include "platform/common/PlistText.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <expat.h>
#include <iterator>
#include <locale.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with single underscores between them, as Python's float() reads them: the count of characters.
qsizetype digitPart(QByteArrayView text) {
    qsizetype count = 0;
    while (count < text.size() &&
           (isDigit(text[count]) ||
            (text[count] == '_' && count > 0 && count + 1 < text.size() && isDigit(text[count + 1]))))
        ++count;
    return count;
}

// A real as Python's float() reads it, blanks around it allowed: a decimal number with underscores between
// digits, or an infinity or not-a-number in words.
bool holdsReal(QByteArrayView text) {
    text = PlistText::trimmed(text);
    if (text.startsWith('+') || text.startsWith('-')) text = text.sliced(1);
    for (const char* word : {"nan", "inf", "infinity"})
        if (text.compare(word, Qt::CaseInsensitive) == 0) return true;
    const qsizetype whole = digitPart(text);
    text = text.sliced(whole);
    qsizetype fraction = 0;
    if (text.startsWith('.')) {
        fraction = digitPart(text.sliced(1));
        text = text.sliced(1 + fraction);
    }
    if (whole + fraction == 0) return false;
    if (text.startsWith('e') || text.startsWith('E')) {
        text = text.sliced(1);
        if (text.startsWith('+') || text.startsWith('-')) text = text.sliced(1);
        const qsizetype exponent = digitPart(text);
        if (exponent == 0) return false;
        text = text.sliced(exponent);
    }
    return text.isEmpty();
}

// Seconds from the first moment of 2001, UTC, of a calendar date and time of day in the form libplist writes,
// which every reader reads: no fraction of a second, the Z, and blanks after it only, as Python's plistlib
// reads them. None for any other text.
std::optional<double> dateSeconds(QByteArrayView text) {
    while (!text.isEmpty() && isXmlBlank(text.back()))
        text.chop(1);
    static constexpr QByteArrayView shape = "0000-00-00T00:00:00Z";
    if (text.size() != shape.size()) return std::nullopt;
    for (qsizetype i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? !isDigit(text[i]) : text[i] != shape[i]) return std::nullopt;
    const auto number = [text](qsizetype at, qsizetype length) {
        int value = 0;
        for (const char digit : text.sliced(at, length))
            value = value * 10 + (digit - '0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.secsTo(QDateTime(date, time, Qt::UTC)));
}

bool holdsDate(QByteArrayView text) {
    return dateSeconds(text).has_value();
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

// The number a real's text says, rounded as Python rounds it: past a double's range, an infinity or zero.
// Read in the C locale whatever the program's is.
double realValue(QByteArrayView text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    std::string digits;
    for (const char ch : PlistText::trimmed(text))
        if (ch != '_') digits += ch;
    return strtod_l(digits.c_str(), nullptr, c);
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

// The first reference to an entity other than XML's five in text that expat found one in: at the text or
// further on in the tag that holds it.
std::optional<QByteArrayView> undeclaredReference(QByteArrayView text) {
    static const QByteArrayView predefined[] = {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"};
    for (qsizetype at = text.indexOf('&'); at >= 0; at = text.indexOf('&', at + 1)) {
        const qsizetype end = text.indexOf(';', at);
        if (end < 0) return std::nullopt;
        const QByteArrayView reference = text.sliced(at, end - at + 1);
        if (!reference.startsWith("&#") &&
            std::find(std::begin(predefined), std::end(predefined), reference) == std::end(predefined))
            return reference;
    }
    return std::nullopt;
}

// Whether the text begins with a whole UTF-8 sequence.
bool startsUtf8(QByteArrayView text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype length = std::min<qsizetype>(text.size(), 4);
    for (qsizetype size = 1; size <= length; ++size) {
        decoder.resetState();
        const QString decoded = decoder(text.first(size));
        if (!decoder.hasError() && !decoded.isEmpty()) return true;
    }
    return false;
}

// Keeps the name of an encoding expat does not know, to say it by; expat then refuses the file.
int noteUnknownEncoding(void* name, const XML_Char* given, XML_Encoding*) {
    *static_cast<std::optional<QByteArray>*>(name) = QByteArray(given);
    return XML_STATUS_ERROR;
}

XmlPlistReader* readerOf(void* self) {
    return static_cast<XmlPlistReader*>(self);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

PlistValue XmlPlistReader::read(QByteArrayView xml) {
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) throw PlistError("The property list cannot be read: out of memory.");
    XmlPlistReader reader(xml, parser.get());
    return reader.document();
}

XmlPlistReader::XmlPlistReader(QByteArrayView xml, XML_ParserStruct* parser)
    : xml(xml)
    , parser(parser) {
    frames.reserve(PlistValue::maxDepth + 3);
}

PlistValue XmlPlistReader::document() {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetEntityDeclHandler(parser, onEntityDeclaration);
    XML_SetSkippedEntityHandler(parser, onSkippedEntity);
    XML_SetAttlistDeclHandler(parser, onAttributeDeclaration);
    XML_SetUnknownEncodingHandler(parser, noteUnknownEncoding, &unknownEncoding);
    // The end is said apart, as Python's plistlib says it: a character cut short at the end is refused.
    XML_Status status = XML_Parse(parser, xml.data(), int(xml.size()), XML_FALSE);
    if (status == XML_STATUS_OK) status = XML_Parse(parser, nullptr, 0, XML_TRUE);
    if (status != XML_STATUS_OK && !refusal) refuseExpat();
    if (refusal) throw PlistError(refusal->toStdString());
    return std::move(*root);
}

void XmlPlistReader::onStart(void* self, const char* name, const char** attributes) {
    if (!readerOf(self)->refusal) readerOf(self)->start(QByteArrayView(name), attributes);
}

void XmlPlistReader::onEnd(void* self, const char*) {
    if (!readerOf(self)->refusal) readerOf(self)->end();
}

void XmlPlistReader::onText(void* self, const char* text, int length) {
    if (!readerOf(self)->refusal) readerOf(self)->text(QByteArrayView(text, length));
}

// As Python's plistlib refuses them: a declaration could expand to far more than the file holds.
void XmlPlistReader::onEntityDeclaration(void* self, const char*, int, const char*, int, const char*,
                                         const char*, const char*, const char*) {
    XmlPlistReader* reader = readerOf(self);
    if (!reader->refusal)
        reader->refuse(QStringLiteral("entity declarations are not supported"), reader->here());
}

// A reference to an entity that an external document type might declare, which is never read.
void XmlPlistReader::onSkippedEntity(void* self, const char* name, int parameter) {
    XmlPlistReader* reader = readerOf(self);
    if (!reader->refusal)
        reader->refuse(QStringLiteral("the reference %1%2; names no entity")
                           .arg(QChar(parameter ? u'%' : u'&'))
                           .arg(PlistText::shown(QByteArrayView(name))),
                       reader->here());
}

// Refused past the bound at the declaration: expat's cost of each grows with those declared before it.
void XmlPlistReader::onAttributeDeclaration(void* self, const char* element, const char*, const char*,
                                            const char*, int) {
    XmlPlistReader* reader = readerOf(self);
    if (reader->refusal) return;
    const int declared = ++reader->declaredAttributes[QByteArray(element)];
    if (declared > maxAttributes)
        reader->refuse(QStringLiteral("the document type declares more than %1 attributes for <%2>")
                           .arg(maxAttributes)
                           .arg(PlistText::shown(QByteArrayView(element))),
                       reader->here());
}

PlistValue::Position XmlPlistReader::here() const {
    return {std::uint32_t(XML_GetCurrentLineNumber(parser)),
            std::uint32_t(XML_GetCurrentColumnNumber(parser)) + 1};
}

// The path of the value being read, as the settings' decoder says it: "shortcut.keyCode", "apps[2].name".
// A dictionary names the key of its entry being read or last read, an array the item being read.
QString XmlPlistReader::path() const {
    QString path;
    for (auto frame = frames.begin(); frame != frames.end(); ++frame) {
        if (frame->role == Role::dict && frame->key) {
            if (!path.isEmpty()) path += u'.';
            path += PlistText::shown(frame->key->toUtf8());
        } else if (frame->role == Role::array && std::next(frame) != frames.end()) {
            path += QStringLiteral("[%1]").arg(frame->array.size());
        }
    }
    return path;
}

// The place is said with the innermost element read (or the one given) and the path to it: a key's, or an
// item's of a list that is an array.
QString XmlPlistReader::place(PlistValue::Position at, QByteArrayView element) const {
    QString place = QStringLiteral("line %1, column %2").arg(at.line).arg(at.column);
    if (element.isEmpty() && !frames.empty()) element = frames.back().element;
    if (!element.isEmpty()) place += QStringLiteral(", in <%1>").arg(QString::fromUtf8(element));
    const QString where = path();
    if (where.startsWith(u'['))
        place += QStringLiteral(" at the item %1").arg(where);
    else if (!where.isEmpty())
        place += QStringLiteral(" under the key \"%1\"").arg(where);
    return place;
}

void XmlPlistReader::refuse(const QString& reason, PlistValue::Position at, QByteArrayView element) {
    if (refusal) return;
    refusal = QStringLiteral("The property list cannot be read: %1 (%2).").arg(reason, place(at, element));
    XML_StopParser(parser, XML_FALSE);
}

// What expat finds not well-formed, in its words; a reference to an entity never declared by its name, and
// a byte that is no character by its value.
void XmlPlistReader::refuseExpat() {
    const XML_Error code = XML_GetErrorCode(parser);
    const XML_Index index = XML_GetCurrentByteIndex(parser);
    const QByteArrayView rest = index >= 0 && index < xml.size() ? xml.sliced(index) : QByteArrayView();
    QString reason = QString::fromLatin1(XML_ErrorString(code));
    if (code == XML_ERROR_UNKNOWN_ENCODING && unknownEncoding) {
        reason = QStringLiteral("the encoding \"%1\" is unknown").arg(PlistText::shown(*unknownEncoding));
    } else if (code == XML_ERROR_UNDEFINED_ENTITY) {
        if (const auto name = undeclaredReference(rest))
            reason = QStringLiteral("the reference %1 names no entity").arg(PlistText::shown(*name));
    } else if (code == XML_ERROR_INVALID_TOKEN && !rest.isEmpty()) {
        const auto byte = std::uint8_t(rest.front());
        if (byte < 0x20 && !isXmlBlank(char(byte)))
            reason = QStringLiteral("the character U+%1 is not allowed in XML").arg(byte, 4, 16, QChar(u'0'));
        else if (byte >= 0x80 && !startsUtf8(rest))
            reason = QStringLiteral("the byte 0x%1 is not UTF-8").arg(byte, 2, 16, QChar(u'0'));
    }
    refuse(reason, here());
}

void XmlPlistReader::start(QByteArrayView name, const char** attributes) {
    const PlistValue::Position at = here();
    int count = 0;
    while (attributes[2 * count])
        ++count;
    if (count > maxAttributes)
        return refuse(QStringLiteral("<%1> has %2 attributes, more than %3")
                          .arg(QString::fromUtf8(name))
                          .arg(count)
                          .arg(maxAttributes),
                      at, name);
    if (!frames.empty()) {
        Frame& parent = frames.back();
        if (parent.role == Role::key || parent.role == Role::scalar)
            return refuse(QStringLiteral("markup inside a value: <%1>").arg(QString::fromUtf8(name)), at);
        if (parent.role == Role::plist && parent.root)
            return refuse(QStringLiteral("a second value inside <plist>"), at);
        if (parent.role == Role::dict && name == "key") {
            if (parent.keyAt) return refuse(QStringLiteral("a <key> follows a key that has no value"), at);
            frames.push_back({Role::key, name.toByteArray(), at});
            return;
        }
    } else if (name == "plist") {
        frames.push_back({Role::plist, name.toByteArray(), at});
        return;
    }
    const bool inDict = !frames.empty() && frames.back().role == Role::dict;
    const bool waiting = inDict && frames.back().keyAt;
    const auto containers = std::count_if(frames.begin(), frames.end(), [](const Frame& frame) {
        return frame.role == Role::dict || frame.role == Role::array;
    });
    const Role role = name == "dict" ? Role::dict : name == "array" ? Role::array : Role::scalar;
    frames.push_back({role, name.toByteArray(), at});
    if (role != Role::scalar && containers + 1 > PlistValue::maxDepth)
        return refuse(
            QStringLiteral("the property list is nested more than %1 deep").arg(PlistValue::maxDepth), at);
    if (name == "key") return refuse(QStringLiteral("a <key> outside a dictionary"), at);
    if (role == Role::scalar && !isScalar(name))
        return refuse(QStringLiteral("<%1> is no element of a property list").arg(QString::fromUtf8(name)),
                      at);
    if (inDict && !waiting) {
        frames.pop_back();
        refuse(QStringLiteral("<%1> with no <key> before it in a dictionary").arg(QString::fromUtf8(name)),
               at);
    }
}

void XmlPlistReader::text(QByteArrayView text) {
    if (frames.empty()) return;
    Frame& frame = frames.back();
    if (frame.role == Role::key || frame.role == Role::scalar) {
        frame.text += text;
        return;
    }
    if (isBlankText(text)) return;
    const QString reason = frame.role == Role::dict
                               ? QStringLiteral("text between the entries of a dictionary")
                           : frame.role == Role::array ? QStringLiteral("text between the items of an array")
                                                       : QStringLiteral("text inside <plist>");
    refuse(reason, here());
}

void XmlPlistReader::end() {
    Frame& frame = frames.back();
    switch (frame.role) {
    case Role::plist:
        if (!frame.root) return refuse(QStringLiteral("<plist> holds no value"), here());
        root = std::move(frame.root);
        frames.pop_back();
        return;
    case Role::key: {
        QString key = stringValue(frame.text);
        const PlistValue::Position at = frame.at;
        frames.pop_back();
        frames.back().key = std::move(key);
        frames.back().keyAt = at;
        return;
    }
    case Role::scalar:
        return addScalar(frame);
    case Role::dict: {
        if (frame.keyAt) return refuse(QStringLiteral("the key has no value"), *frame.keyAt);
        PlistValue value(std::move(frame.dict));
        value.place(frame.at);
        Refused refused = std::move(frame.refused);
        frames.pop_back();
        return add(std::move(value), std::move(refused));
    }
    case Role::array: {
        PlistValue value(std::move(frame.array));
        value.place(frame.at);
        Refused refused = std::move(frame.refused);
        frames.pop_back();
        return add(std::move(value), std::move(refused));
    }
    }
}

// Hands a value read to the element around it.
void XmlPlistReader::add(PlistValue value, Refused refused) {
    if (frames.empty()) {
        root = std::move(value);
        return;
    }
    Frame& parent = frames.back();
    if (parent.role == Role::plist) {
        parent.root = std::move(value);
        return;
    }
    if (parent.role == Role::array) {
        if (!parent.refused) parent.refused = std::move(refused);
        parent.array.push_back(std::move(value));
        return;
    }
    const QString& key = *parent.key;
    if (const auto replaced = parent.refusals.constFind(key); replaced != parent.refusals.cend()) {
        const PlistValue::RefusedText& earlier = **replaced;
        const QString where = place({std::uint32_t(earlier.line), std::uint32_t(earlier.column)}, "integer");
        refusal = QStringLiteral("The property list cannot be read: <integer>%1</integer> is not a decimal "
                                 "integer within 64 bits (%2), and its key is given again.")
                      .arg(PlistText::shown(earlier.text), where);
        XML_StopParser(parser, XML_FALSE);
        return;
    }
    if (refused) {
        parent.refusals.insert(key, refused);
        if (!parent.refused) parent.refused = std::move(refused);
    }
    parent.dict.insert(key, std::move(value));
    parent.keyAt.reset();
}

// A decimal integer within 64 bits is read. Text that other readers read as an integer (hexadecimal, with
// leading zeros or past 64 bits) is refused where it is used, and when its key is given again; other text
// is refused here.
PlistValue XmlPlistReader::integer(const Frame& frame, Refused& refused) {
    if (const auto number = PlistText::decimalInteger(PlistText::trimmed(frame.text))) return *number;
    if (!otherReadersReadInteger(frame.text)) {
        refuse(QStringLiteral("the text of <integer>%1</integer> is not an integer")
                   .arg(PlistText::shown(frame.text)),
               frame.at);
        return PlistValue::Other{};
    }
    refused = std::make_shared<const PlistValue::RefusedText>(
        PlistValue::RefusedText{frame.text, frame.at.line, frame.at.column});
    return PlistValue::Integer{0, false, refused};
}

// libplist would read an integer that is not decimal as another number, a real number, a date or data that
// holds no value of its kind as 0, the first moment of 2001 or no bytes, and <true> or <false> whatever text
// they hold; each is judged here. An integer is refused only where it is used.
void XmlPlistReader::addScalar(Frame& frame) {
    const QByteArray& name = frame.element;
    Refused refused;
    std::optional<PlistValue> value;
    if (name == "string") {
        value = stringValue(frame.text);
    } else if (name == "integer") {
        value = integer(frame, refused);
    } else {
        const auto* kind = std::find_if(std::begin(judged), std::end(judged),
                                        [&name](const Judged& each) { return each.name == name; });
        if (!kind->holds(frame.text))
            return refuse(QStringLiteral("the text of <%1>%2</%1> is not %3")
                              .arg(QString::fromUtf8(name), PlistText::shown(frame.text),
                                   QString::fromLatin1(kind->expected)),
                          frame.at);
        if (name == "real")
            value = realValue(frame.text);
        else if (name == "date")
            value = PlistValue::Date{*dateSeconds(frame.text)};
        else if (name == "data")
            value = PlistValue::Other{};
        else
            value = name == "true";
    }
    if (refusal) return;
    value->place(frame.at);
    frames.pop_back();
    add(std::move(*value), std::move(refused));
}
