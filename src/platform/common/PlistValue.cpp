#include "platform/common/PlistValue.h"

#include "platform/common/BinaryPlistShape.h"
#include "platform/common/PrintableText.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <plist/plist.h>

namespace {

constexpr int maxDepth = 64;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// What libplist hands over with malloc.
struct MallocFree {
    void operator()(void* memory) const { free(memory); }
};

// Text from the file for a message: printable, and cut where it is long.
QString shownText(QByteArrayView text) {
    constexpr qsizetype shown = 40;
    return printableText(QString::fromUtf8(text.first(std::min(text.size(), shown)))) +
           (text.size() > shown ? QStringLiteral("…") : QString());
}

// Text that is not UTF-8 is refused instead of being read with replacement characters, which the next
// write would store in place of the original bytes. A byte-order mark that begins it is a character of it.
QString takeText(char* text) {
    const std::unique_ptr<char, MallocFree> owner(text);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString value = decoder(QByteArrayView(text ? text : ""));
    if (decoder.hasError()) throw PlistError("The property list holds text that is not valid UTF-8.");
    return value;
}

// libplist reads "abc" inside <integer> as 0, "010" as octal, "0x10" as hexadecimal, "1e400" as 1 and
// saturates what does not fit, so the text of each <integer> is judged here. The texts are found in the
// order libplist attaches the nodes; where the counts differ (a key given twice replaces its first value),
// every text must be a decimal integer.
struct IntegerTexts {
    QList<QByteArray> texts;
    qsizetype next = 0;
    // Every integer node had its text, and every text its node.
    bool inStep() const { return next == texts.size(); }
};

// Where the markup that holds no elements ends: a comment, a CDATA section, a processing instruction or
// the document type (with its internal subset), given where it starts; -1 for none there.
qsizetype markupEnd(QByteArrayView xml, qsizetype start) {
    const QByteArrayView rest = xml.sliced(start);
    const auto after = [&](QByteArrayView close, qsizetype from) {
        const qsizetype at = xml.indexOf(close, from);
        return at < 0 ? xml.size() : at + close.size();
    };
    if (rest.startsWith("<!--")) return after("-->", start + 4);
    if (rest.startsWith("<![CDATA[")) return after("]]>", start + 9);
    if (rest.startsWith("<?")) return after("?>", start + 2);
    if (!rest.startsWith("<!DOCTYPE")) return -1;
    const qsizetype subset = xml.indexOf('[', start);
    const qsizetype close = xml.indexOf('>', start);
    if (subset < 0 || (close >= 0 && close < subset)) return close < 0 ? xml.size() : close + 1;
    return after(">", std::max(xml.indexOf(']', subset), subset));
}

// The text with what markupEnd() finds blanked out, so that no tag written inside it is taken for one.
QByteArray blankedMarkup(QByteArrayView xml) {
    QByteArray blanked = xml.toByteArray();
    for (qsizetype at = blanked.indexOf('<'); at >= 0; at = blanked.indexOf('<', at + 1)) {
        const qsizetype end = markupEnd(xml, at);
        if (end < 0) continue;
        std::fill(blanked.begin() + at, blanked.begin() + end, ' ');
        at = end - 1;
    }
    return blanked;
}

// The elements whose texts are judged here.
constexpr QByteArrayView judgedNames[] = {"integer", "real", "date", "data", "true", "false"};

// One element: its name, its text as written, the text libplist reads in it, and where it starts.
struct Element {
    QByteArrayView name;
    QByteArrayView written;
    QByteArray text;
    qsizetype start;
};

// The text libplist reads inside an element: comments are left out and a CDATA section gives its text.
QByteArray readText(QByteArrayView written) {
    QByteArray text;
    for (qsizetype at = 0; at < written.size();) {
        const qsizetype open = written.indexOf('<', at);
        text += written.sliced(at, (open < 0 ? written.size() : open) - at);
        if (open < 0) break;
        // Any other markup there keeps libplist from reading the list at all.
        const qsizetype end = std::max(markupEnd(written, open), open + 1);
        if (written.sliced(open).startsWith("<![CDATA["))
            text += written.sliced(open + 9, std::max<qsizetype>(end - 3 - open - 9, 0));
        at = end;
    }
    return text;
}

// The elements of the judged names in document order, found in the markup that blankedMarkup() left.
QList<Element> judgedElements(QByteArrayView xml, QByteArrayView tags) {
    QList<Element> elements;
    for (qsizetype start = tags.indexOf('<'); start >= 0; start = tags.indexOf('<', start + 1)) {
        const QByteArrayView opening = tags.sliced(start + 1);
        const auto* name = std::find_if(std::begin(judgedNames), std::end(judgedNames),
                                        [&](QByteArrayView each) { return opening.startsWith(each); });
        if (name == std::end(judgedNames)) continue;
        const qsizetype close = tags.indexOf('>', start);
        if (close < 0) break;
        const qsizetype nameEnd = start + 1 + name->size();
        const QByteArrayView tag = xml.sliced(nameEnd, close - nameEnd);
        if (!tag.isEmpty() && tag[0] != '/' && !std::isspace(static_cast<unsigned char>(tag[0]))) continue;
        if (tag.endsWith('/')) {
            elements.append({*name, QByteArrayView(), QByteArray(""), start});
            continue;
        }
        const qsizetype end = tags.indexOf("</" + name->toByteArray(), close);
        const QByteArrayView written =
            end < 0 ? xml.sliced(close + 1) : xml.sliced(close + 1, end - close - 1);
        elements.append({*name, written, readText(written), start});
    }
    return elements;
}

QList<QByteArray> integerTexts(const QList<Element>& elements) {
    QList<QByteArray> texts;
    for (const Element& element : elements)
        if (element.name == "integer") texts.append(element.text);
    return texts;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArrayView trimmedXml(QByteArrayView text) {
    while (!text.isEmpty() && isXmlSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isXmlSpace(text.back()))
        text.chop(1);
    return text;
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
    text = trimmedXml(text);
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

// A calendar date and time of day, in the one form libplist reads.
bool holdsDate(QByteArrayView text) {
    static const QRegularExpression date(QStringLiteral(
        "^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})T([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})(\\.[0-9]+)?Z?$"));
    const QRegularExpressionMatch match = date.match(QString::fromLatin1(trimmedXml(text)));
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
        if (isXmlSpace(c)) continue;
        if (c == '=' && letters % 4 >= 2) {
            ++padding;
        } else if (!isLetter(c) || padding > 0) {
            return false;
        }
        if (c != '=') ++letters;
    }
    return (letters + padding) % 4 == 0 && padding <= 2;
}

bool holdsNothing(QByteArrayView text) {
    return trimmedXml(text).isEmpty();
}

// The name of the last key before the given place, for a message that leads to the value.
QString keyBefore(QByteArrayView xml, QByteArrayView tags, qsizetype place) {
    const qsizetype open = QByteArrayView(tags).first(place).lastIndexOf("<key>");
    if (open < 0) return QString();
    const qsizetype close = tags.indexOf("</key", open);
    if (close < 0 || close > place) return QString();
    return QString::fromUtf8(xml.sliced(open + 5, close - open - 5));
}

// libplist reads a real number, a date or data that holds no value of its kind as 0, the first moment of
// 2001 or no bytes, and <true> or <false> whatever text they hold, so each one's text is judged here.
void checkTypedTexts(QByteArrayView xml, QByteArrayView tags, const QList<Element>& elements) {
    struct Kind {
        QByteArrayView name;
        bool (*holds)(QByteArrayView);
        const char* expected;
    };
    static const Kind kinds[] = {{"real", holdsReal, "a real number"},
                                 {"date", holdsDate, "a date"},
                                 {"data", holdsData, "base-64 data"},
                                 {"true", holdsNothing, "nothing"},
                                 {"false", holdsNothing, "nothing"}};
    for (const Element& element : elements) {
        const auto* kind = std::find_if(std::begin(kinds), std::end(kinds),
                                        [&](const Kind& each) { return each.name == element.name; });
        if (kind == std::end(kinds) || kind->holds(element.text)) continue;
        const QString key = keyBefore(xml, tags, element.start);
        const QString name = QString::fromLatin1(kind->name);
        throw PlistError(QStringLiteral("The property list holds <%1>%2</%1>%3, and a <%1> holds %4.")
                             .arg(name, shownText(element.written),
                                  key.isNull()
                                      ? QString()
                                      : QStringLiteral(" for the key \"%1\"").arg(shownText(key.toUtf8())),
                                  QString::fromLatin1(kind->expected))
                             .toStdString());
    }
}

// An optional '-' and decimal digits, without a leading zero (which libplist reads as octal).
bool decimalShape(QByteArrayView text) {
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    return !digits.isEmpty() && (digits.size() == 1 || digits[0] != '0') &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal integer within a 64-bit signed or unsigned range.
std::optional<PlistValue::Integer> decimalInteger(QByteArrayView text) {
    if (!decimalShape(text)) return std::nullopt;
    const bool negative = text.startsWith('-');
    std::uint64_t magnitude = 0;
    for (const char c : negative ? text.sliced(1) : text) {
        const auto digit = std::uint64_t(c - '0');
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return PlistValue::Integer{magnitude, magnitude >> 63 != 0};
    if (magnitude > std::uint64_t(1) << 63) return std::nullopt;
    return PlistValue::Integer{std::uint64_t(0) - magnitude, false};
}

bool allDecimal(const QList<QByteArray>& texts) {
    return std::all_of(texts.cbegin(), texts.cend(),
                       [](const QByteArray& text) { return decimalInteger(text).has_value(); });
}

// The number libplist read, unless its text says another or none.
PlistValue::Integer checkedInteger(PlistValue::Integer read, IntegerTexts* texts) {
    if (!texts) return read;
    // One node past the texts leaves the count above them, which says they were out of step.
    if (texts->next++ >= texts->texts.size()) return read;
    const QByteArray& text = texts->texts[texts->next - 1];
    const auto written = decimalInteger(text);
    if (written && written->bits == read.bits && written->isUnsigned == read.isUnsigned) return read;
    return PlistValue::Integer{0, false, text};
}

PlistValue fromNode(plist_t node, int depth, IntegerTexts* texts);

// libplist keeps whether it read an integer as unsigned (2^63 and above) only in the width of its node,
// which a comparison with a signed node of the same bits shows.
bool readAsUnsigned(plist_t node, uint64_t bits) {
    if (bits >> 63 == 0) return false;
    const PlistPtr signedNode(plist_new_uint(bits));
    return !plist_compare_node_value(node, signedNode.get());
}

PlistValue arrayFromNode(plist_t node, int depth, IntegerTexts* texts) {
    PlistArray array;
    const uint32_t size = plist_array_get_size(node);
    array.reserve(size);
    for (uint32_t i = 0; i < size; ++i)
        array.push_back(fromNode(plist_array_get_item(node, i), depth + 1, texts));
    return array;
}

PlistValue dictFromNode(plist_t node, int depth, IntegerTexts* texts) {
    PlistDict dict;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    const std::unique_ptr<void, MallocFree> iteratorOwner(it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, it, &key, &value);
        if (!key) break;
        QString name = takeText(key);
        dict.insert(std::move(name), fromNode(value, depth + 1, texts));
    }
    return dict;
}

PlistValue fromNode(plist_t node, int depth, IntegerTexts* texts) {
    if (depth > maxDepth) throw PlistError("The property list is nested too deeply.");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return checkedInteger(PlistValue::Integer{value, readAsUnsigned(node, value)}, texts);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        return takeText(text);
    }
    case PLIST_ARRAY:
        return arrayFromNode(node, depth, texts);
    case PLIST_DICT:
        return dictFromNode(node, depth, texts);
    default:
        return PlistValue::Other{};
    }
}

// libplist prints the nodes plist_new_uint makes as signed numbers, and only one it read as unsigned as
// such, so a number read as unsigned (2^63 and above) is made the way libplist read it.
plist_t integerNode(PlistValue::Integer value) {
    if (!value.isUnsigned || value.bits >> 63 == 0) return plist_new_uint(value.bits);
    const QByteArray xml =
        "<plist version=\"1.0\"><integer>" + QByteArray::number(quint64(value.bits)) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    if (!node) throw PlistError("The value cannot be written to a property list.");
    return node;
}

plist_t toNode(const PlistValue& value) {
    switch (value.kind()) {
    case PlistValue::Kind::boolean:
        return plist_new_bool(value.toBool());
    case PlistValue::Kind::integer:
        return integerNode(value.toInteger());
    case PlistValue::Kind::real:
        return plist_new_real(value.toDouble());
    case PlistValue::Kind::string:
        return plist_new_string(value.toString().toUtf8().constData());
    // Owned until complete: an item that cannot be written throws.
    case PlistValue::Kind::array: {
        PlistPtr array(plist_new_array());
        for (const auto& item : value.toArray())
            plist_array_append_item(array.get(), toNode(item));
        return array.release();
    }
    case PlistValue::Kind::dict: {
        PlistPtr dict(plist_new_dict());
        for (const auto& [key, item] : value.toDict().items())
            plist_dict_set_item(dict.get(), key.toUtf8().constData(), toNode(item));
        return dict.release();
    }
    case PlistValue::Kind::other:
        break;
    }
    throw PlistError("The value cannot be written to a property list.");
}

// Openings of containers in text, counted as if none of them closed.
qsizetype containerOpenings(QByteArrayView text) {
    qsizetype count = 0;
    for (const QByteArrayView tag : {QByteArrayView("<array"), QByteArrayView("<dict")})
        for (qsizetype i = text.indexOf(tag); i >= 0; i = text.indexOf(tag, i + 1))
            ++count;
    return count;
}

// libplist recurses while it builds and frees the tree, so the nesting is measured before it sees the text,
// by a reader that knows comments, CDATA, processing instructions and the document type. Where that reader
// stops at an error, libplist still judges the text, but every container opened past that point counts
// (the reader's offset in characters is never past its offset in bytes).
bool nestingWithinLimit(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    qsizetype depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token != QXmlStreamReader::StartElement && token != QXmlStreamReader::EndElement) continue;
        if (reader.name() != u"array" && reader.name() != u"dict") continue;
        depth += token == QXmlStreamReader::StartElement ? 1 : -1;
        if (depth > maxDepth) return false;
    }
    if (!reader.hasError()) return true;
    const qsizetype stop = std::min<qsizetype>(reader.characterOffset(), xml.size());
    return depth + containerOpenings(QByteArrayView(xml).sliced(stop)) <= maxDepth;
}

template <class T> T checkedIntegral(double value) {
    if (!std::isfinite(value) || value != std::trunc(value) ||
        value < double(std::numeric_limits<T>::min()) || value >= double(std::numeric_limits<T>::max()))
        throw PlistError("Expected an integer but found a real number that is not one.");
    return static_cast<T>(value);
}

} // namespace

void PlistDict::insert(QString key, PlistValue value) {
    if (const auto it = index.constFind(key); it != index.cend()) {
        entries[*it].second = std::move(value);
        return;
    }
    index.insert(key, entries.size());
    entries.emplace_back(std::move(key), std::move(value));
}

const PlistValue* PlistDict::find(const QString& key) const {
    const auto it = index.constFind(key);
    return it == index.cend() ? nullptr : &entries[*it].second;
}

PlistValue PlistValue::fromXml(const QByteArray& text) {
    // Some editors save a byte-order mark before the XML, which libplist does not expect.
    const QByteArray xml = text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
    if (xml.size() > maxInputSize) throw PlistError("The property list is too large.");
    // The settings are stored as XML; a binary list would otherwise be refused for its first NUL byte.
    if (BinaryPlistShape::isBinary(xml))
        throw PlistError("The data is a binary property list, not an XML property list.");
    // XML allows no NUL character, and libplist aborts on strings that hold one.
    if (xml.contains('\0')) throw PlistError("The data is not a property list: it holds a NUL byte.");
    if (!nestingWithinLimit(xml)) throw PlistError("The property list is nested too deeply.");
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root) throw PlistError("The data is not a property list.");
    PlistPtr owner(root);
    const QByteArray tags = blankedMarkup(xml);
    const QList<Element> elements = judgedElements(xml, tags);
    checkTypedTexts(xml, tags, elements);
    IntegerTexts texts{integerTexts(elements)};
    PlistValue value = fromNode(root, 0, &texts);
    if (texts.inStep()) return value;
    if (!allDecimal(texts.texts))
        throw PlistError("The property list holds an integer that is not a decimal number within 64 bits.");
    return fromNode(root, 0, nullptr);
}

PlistValue PlistValue::fromData(QByteArrayView data) {
    if (!BinaryPlistShape::isBinary(data)) return fromXml(QByteArray::fromRawData(data.data(), data.size()));
    if (data.size() > maxInputSize) throw PlistError("The property list is too large.");
    if (!BinaryPlistShape::withinLimits(data, maxDepth, maxBinaryNodes))
        throw PlistError("The data is not a property list, or it is nested too deeply or too large.");
    plist_t root = nullptr;
    plist_from_bin(data.data(), uint32_t(data.size()), &root);
    if (!root) throw PlistError("The data is not a property list.");
    PlistPtr owner(root);
    return fromNode(root, 0, nullptr);
}

QByteArray PlistValue::toXml() const {
    PlistPtr root(toNode(*this));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) throw PlistError("The property list could not be written.");
    QByteArray bytes(xml, length);
    free(xml);
    return bytes;
}

PlistValue::Kind PlistValue::kind() const {
    return static_cast<Kind>(data.index());
}

QString PlistValue::kindName(Kind kind) {
    static const char* const names[] = {"a boolean", "an integer",   "a real number",       "a string",
                                        "an array",  "a dictionary", "an unsupported value"};
    return QString::fromLatin1(names[static_cast<int>(kind)]);
}

void PlistValue::refusedInteger(const QByteArray& text) {
    if (trimmedXml(text).isEmpty()) throw PlistError("An <integer> that holds no number is no integer.");
    throw PlistError(
        QStringLiteral("\"%1\" is not a decimal integer within 64 bits.").arg(shownText(text)).toStdString());
}

double PlistValue::decimalReal(const QByteArray& text) {
    if (!decimalShape(text)) refusedInteger(text);
    return text.toDouble();
}

void PlistValue::wrongKind(Kind expected) const {
    throw PlistError(
        QStringLiteral("Expected %1 but found %2.").arg(kindName(expected), kindName(kind())).toStdString());
}

bool PlistValue::toBool() const {
    if (const auto* value = std::get_if<bool>(&data)) return *value;
    wrongKind(Kind::boolean);
}

std::int64_t PlistValue::toInt64() const {
    if (std::holds_alternative<Integer>(data)) return static_cast<std::int64_t>(toInteger().bits);
    if (const auto* value = std::get_if<double>(&data)) return checkedIntegral<std::int64_t>(*value);
    wrongKind(Kind::integer);
}

std::uint64_t PlistValue::toUInt64() const {
    if (std::holds_alternative<Integer>(data)) return toInteger().bits;
    if (const auto* value = std::get_if<double>(&data)) return checkedIntegral<std::uint64_t>(*value);
    wrongKind(Kind::integer);
}

PlistValue::Integer PlistValue::toInteger() const {
    if (const auto* value = std::get_if<Integer>(&data)) {
        if (value->refusedText) refusedInteger(*value->refusedText);
        return *value;
    }
    wrongKind(Kind::integer);
}

double PlistValue::toDouble() const {
    if (const auto* value = std::get_if<double>(&data)) return *value;
    if (const auto* value = std::get_if<Integer>(&data)) {
        if (value->refusedText) return decimalReal(*value->refusedText);
        return value->isUnsigned ? double(value->bits) : double(static_cast<std::int64_t>(value->bits));
    }
    wrongKind(Kind::real);
}

const QString& PlistValue::toString() const& {
    if (const auto* value = std::get_if<QString>(&data)) return *value;
    wrongKind(Kind::string);
}

const PlistArray& PlistValue::toArray() const& {
    if (const auto* value = std::get_if<std::shared_ptr<PlistArray>>(&data)) return **value;
    wrongKind(Kind::array);
}

const PlistDict& PlistValue::toDict() const& {
    if (const auto* value = std::get_if<std::shared_ptr<PlistDict>>(&data)) return **value;
    wrongKind(Kind::dict);
}
