#include "platform/common/PlistValue.h"

#include "platform/common/BinaryPlistShape.h"
#include "platform/common/PlistOutline.h"
#include "platform/common/PrintableText.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <plist/plist.h>
#include <system_error>
#include <utility>

namespace {

constexpr int maxDepth = PlistValue::maxDepth;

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

using Written = PlistOutline::Element;

bool holdsDecimalInteger(QByteArrayView text) {
    return decimalInteger(trimmedXml(text)).has_value();
}

// Where a value stands, for a message: its element with its text, and its key.
QString placeOf(const Written& written) {
    const QString key =
        written.key ? QStringLiteral(" for the key \"%1\"").arg(shownText(written.key->toUtf8())) : QString();
    if (written.name == u"dict" || written.name == u"array")
        return QStringLiteral("<%1>%2").arg(written.name, key);
    return QStringLiteral("<%1>%2</%1>%3").arg(written.name, shownText(written.text.toUtf8()), key);
}

// Where libplist's reading does not follow the XML, as where its scanner took markup for other markup.
[[noreturn]] void readOtherwise(const Written& written) {
    throw PlistError(QStringLiteral("The property list holds %1, which cannot be read as it is written.")
                         .arg(placeOf(written))
                         .toStdString());
}

// libplist reads an integer that is not decimal as another number or 0, a real number, a date or data that
// holds no value of its kind as 0, the first moment of 2001 or no bytes, and <true> or <false> whatever text
// they hold, so the text of each is judged, as an XML reader reads it. A read integer is refused only where
// it is used (integers == false).
void judge(const Written& written, bool integers) {
    struct Kind {
        QStringView name;
        bool (*holds)(QByteArrayView);
        const char* expected;
    };
    static const Kind kinds[] = {{u"integer", holdsDecimalInteger, "a decimal integer within 64 bits"},
                                 {u"real", holdsReal, "a real number"},
                                 {u"date", holdsDate, "a date"},
                                 {u"data", holdsData, "base-64 data"},
                                 {u"true", holdsNothing, "nothing"},
                                 {u"false", holdsNothing, "nothing"}};
    const auto* kind = std::find_if(std::begin(kinds), std::end(kinds),
                                    [&](const Kind& each) { return each.name == written.name; });
    if (kind == std::end(kinds) || (!integers && kind == std::begin(kinds)) ||
        kind->holds(written.text.toUtf8()))
        return;
    throw PlistError(QStringLiteral("The property list holds %1, and a <%2> holds %3.")
                         .arg(placeOf(written), written.name, QString::fromLatin1(kind->expected))
                         .toStdString());
}

// A value that a key given again replaced is read by no one, and refused as any value is.
void judgeReplaced(const Written& written) {
    judge(written, true);
    for (const Written& item : written.items)
        judgeReplaced(item);
}

// The element a node of each type is read from.
bool sameKind(plist_type type, QStringView name) {
    static const std::pair<plist_type, QStringView> kinds[] = {
        {PLIST_BOOLEAN, u"true"},  {PLIST_BOOLEAN, u"false"}, {PLIST_UINT, u"integer"}, {PLIST_REAL, u"real"},
        {PLIST_STRING, u"string"}, {PLIST_STRING, u"key"},    {PLIST_ARRAY, u"array"},  {PLIST_DICT, u"dict"},
        {PLIST_DATE, u"date"},     {PLIST_DATA, u"data"}};
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const auto& kind) { return kind.first == type && kind.second == name; });
}

// The number the text says, which is libplist's wherever libplist reads the text right; other text is kept
// to be refused where the number is used.
PlistValue::Integer writtenInteger(const Written& written) {
    const QByteArray text = written.text.toUtf8();
    if (const auto number = decimalInteger(trimmedXml(text))) return *number;
    return PlistValue::Integer{0, false, text};
}

// The number the text says: libplist reads the text with its entities undecoded. Beyond the range of a
// double, libplist's infinity or zero stands.
double writtenReal(const Written& written, double read) {
    const QByteArray utf8 = written.text.toUtf8();
    QByteArrayView text = trimmedXml(utf8);
    if (text.startsWith('+')) text = text.sliced(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : read;
}

PlistValue fromNode(plist_t node, int depth, const Written* written);

// libplist keeps whether it read an integer as unsigned (2^63 and above) only in the width of its node,
// which a comparison with a signed node of the same bits shows.
bool readAsUnsigned(plist_t node, uint64_t bits) {
    if (bits >> 63 == 0) return false;
    const PlistPtr signedNode(plist_new_uint(bits));
    return !plist_compare_node_value(node, signedNode.get());
}

PlistValue arrayFromNode(plist_t node, int depth, const Written* written) {
    PlistArray array;
    const uint32_t size = plist_array_get_size(node);
    if (written && written->items.size() != size) readOtherwise(*written);
    array.reserve(size);
    for (uint32_t i = 0; i < size; ++i)
        array.push_back(
            fromNode(plist_array_get_item(node, i), depth + 1, written ? &written->items[i] : nullptr));
    return array;
}

// The value written last under each key, which is the one libplist keeps.
QHash<QString, const Written*> lastEntries(const Written& dict) {
    QHash<QString, const Written*> entries;
    for (const Written& item : dict.items)
        entries.insert(item.key.value_or(QString()), &item);
    return entries;
}

PlistValue dictFromNode(plist_t node, int depth, const Written* written) {
    const QHash<QString, const Written*> entries =
        written ? lastEntries(*written) : QHash<QString, const Written*>();
    if (written && entries.size() != qsizetype(plist_dict_get_size(node))) readOtherwise(*written);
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
        const Written* entry = written ? entries.value(name) : nullptr;
        if (written && !entry) readOtherwise(*written);
        dict.insert(std::move(name), fromNode(value, depth + 1, entry));
    }
    if (written)
        for (const Written& item : written->items)
            if (entries.value(item.key.value_or(QString())) != &item) judgeReplaced(item);
    return dict;
}

PlistValue fromNode(plist_t node, int depth, const Written* written) {
    if (depth > maxDepth) throw PlistError("The property list is nested too deeply.");
    const plist_type type = plist_get_node_type(node);
    if (written) {
        if (!sameKind(type, written->name)) readOtherwise(*written);
        judge(*written, false);
    }
    switch (type) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value != 0);
    }
    case PLIST_UINT: {
        if (written) return writtenInteger(*written);
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return PlistValue::Integer{value, readAsUnsigned(node, value)};
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return written ? writtenReal(*written, value) : value;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        return takeText(text);
    }
    case PLIST_ARRAY:
        return arrayFromNode(node, depth, written);
    case PLIST_DICT:
        return dictFromNode(node, depth, written);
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
    const PlistOutline outline(xml);
    const QByteArray& forLibrary = outline.forLibrary();
    plist_t root = nullptr;
    plist_from_xml(forLibrary.constData(), uint32_t(forLibrary.size()), &root);
    if (!root) throw PlistError("The data is not a property list.");
    PlistPtr owner(root);
    if (!outline.root()) throw PlistError("The data is not a property list.");
    return fromNode(root, 0, outline.root());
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
    const QByteArrayView number = trimmedXml(text);
    if (!decimalShape(number)) refusedInteger(text);
    return number.toByteArray().toDouble();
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
