#include "platform/common/PlistValue.h"

#include "platform/common/BinaryPlistShape.h"
#include "platform/common/PlistText.h"
#include "platform/common/XmlPlistReader.h"

#include <QChar>
#include <QStringDecoder>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <plist/plist.h>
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

PlistValue fromNode(plist_t node, int depth);

// libplist keeps whether it read an integer as unsigned (2^63 and above) only in the width of its node,
// which a comparison with a signed node of the same bits shows.
bool readAsUnsigned(plist_t node, uint64_t bits) {
    if (bits >> 63 == 0) return false;
    const PlistPtr signedNode(plist_new_uint(bits));
    return !plist_compare_node_value(node, signedNode.get());
}

// Walked in order: libplist finds an item of an array its binary reader built by counting from the first.
PlistValue arrayFromNode(plist_t node, int depth) {
    PlistArray array;
    array.reserve(plist_array_get_size(node));
    plist_array_iter it = nullptr;
    plist_array_new_iter(node, &it);
    const std::unique_ptr<void, MallocFree> iteratorOwner(it);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, it, &item);
        if (!item) break;
        array.push_back(fromNode(item, depth + 1));
    }
    return array;
}

PlistValue dictFromNode(plist_t node, int depth) {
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
        dict.insert(std::move(name), fromNode(value, depth + 1));
    }
    return dict;
}

PlistValue fromNode(plist_t node, int depth) {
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
        return PlistValue::Integer{value, readAsUnsigned(node, value)};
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
        return arrayFromNode(node, depth);
    case PLIST_DICT:
        return dictFromNode(node, depth);
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return PlistValue::Date{seconds + microseconds / 1e6};
    }
    default:
        return PlistValue::Other{};
    }
}

// Text as XML can hold it: a character XML allows nowhere (a control character but tab, line feed and
// carriage return) is written as U+FFFD, since no reader, this one included, would read the file it is in.
QByteArray xmlText(QString text) {
    for (QChar& c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE)
            c = QChar::ReplacementCharacter;
    return text.toUtf8();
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
        return plist_new_string(xmlText(value.toString()).constData());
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
            plist_dict_set_item(dict.get(), xmlText(key).constData(), toNode(item));
        return dict.release();
    }
    case PlistValue::Kind::date:
    case PlistValue::Kind::other:
        break;
    }
    throw PlistError("The value cannot be written to a property list.");
}

template <class T> T checkedIntegral(double value) {
    if (!std::isfinite(value) || value != std::trunc(value) ||
        value < double(std::numeric_limits<T>::min()) || value >= double(std::numeric_limits<T>::max()))
        throw PlistError("Expected an integer but found a real number that is not one.");
    return static_cast<T>(value);
}

} // namespace

void PlistDict::insert(QString key, PlistValue value) {
    if (const auto at = slot(key)) {
        entries[*at].second = std::move(value);
        return;
    }
    entries.emplace_back(std::move(key), std::move(value));
    if (entries.size() == indexedFrom) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            index.insert(entries[i].first, i);
    } else if (entries.size() > indexedFrom) {
        index.insert(entries.back().first, entries.size() - 1);
    }
}

std::optional<std::size_t> PlistDict::slot(const QString& key) const {
    if (entries.size() < indexedFrom) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == key) return i;
        return std::nullopt;
    }
    const auto it = index.constFind(key);
    return it == index.cend() ? std::nullopt : std::optional<std::size_t>(*it);
}

const PlistValue* PlistDict::find(const QString& key) const {
    const auto at = slot(key);
    return at ? &entries[*at].second : nullptr;
}

// A byte-order mark is expat's to read, so that a second one, or one of another encoding than the text's, is
// refused as it is by other readers.
PlistValue PlistValue::fromXml(const QByteArray& xml) {
    if (xml.size() > maxInputSize) throw PlistError("The property list is too large.");
    // The settings are stored as XML; a binary list would otherwise be refused for its first NUL byte.
    if (BinaryPlistShape::isBinary(xml))
        throw PlistError("The data is a binary property list, not an XML property list.");
    return XmlPlistReader::read(xml);
}

PlistValue PlistValue::fromData(QByteArrayView data) {
    if (!BinaryPlistShape::isBinary(data)) return fromXml(QByteArray::fromRawData(data.data(), data.size()));
    if (data.size() > maxInputSize) throw PlistError("The property list is too large.");
    if (!BinaryPlistShape::withinLimits(data, {maxDepth, maxBinaryNodes, maxBinaryBytes}))
        throw PlistError(
            "The data is not a property list, or it is nested too deeply or expands to too much.");
    plist_t root = nullptr;
    plist_from_bin(data.data(), uint32_t(data.size()), &root);
    if (!root) throw PlistError("The data is not a property list.");
    PlistPtr owner(root);
    return fromNode(root, 0);
}

QByteArray PlistValue::toXml() const {
    PlistPtr root(toNode(*this));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) throw PlistError("The property list could not be written.");
    QByteArray bytes(xml, length);
    free(xml);
    // libplist writes a carriage return as itself, which every XML reader reads as a line feed; the only
    // ones in its output are those of strings and keys.
    return bytes.replace('\r', "&#13;");
}

PlistValue::Kind PlistValue::kind() const {
    return static_cast<Kind>(data.index());
}

QString PlistValue::kindName(Kind kind) {
    static const char* const names[] = {"a boolean", "an integer",   "a real number", "a string",
                                        "an array",  "a dictionary", "a date",        "an unsupported value"};
    return QString::fromLatin1(names[static_cast<int>(kind)]);
}

QString PlistValue::elementName() const {
    static const char* const names[] = {"", "integer", "real", "string", "array", "dict", "date", "data"};
    if (const auto* value = std::get_if<bool>(&data))
        return *value ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromLatin1(names[data.index()]);
}

// Where the integer stands is said by whoever reads it, from the value's place.
void PlistValue::refusedInteger(const Integer& integer) {
    const RefusedText& refused = *integer.refused;
    if (PlistText::trimmed(refused.text).isEmpty())
        throw PlistError("An <integer> that holds no number is no integer.");
    throw PlistError(QStringLiteral("\"%1\" is not a decimal integer within 64 bits")
                         .arg(PlistText::shown(refused.text))
                         .toStdString());
}

double PlistValue::decimalReal(const Integer& integer) {
    const QByteArrayView number = PlistText::trimmed(integer.refused->text);
    if (!PlistText::decimalShape(number)) refusedInteger(integer);
    // Past a double's range the number is no real either.
    bool read = false;
    const double value = number.toByteArray().toDouble(&read);
    if (!read || !std::isfinite(value)) refusedInteger(integer);
    return value;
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
        if (value->refused) refusedInteger(*value);
        return *value;
    }
    wrongKind(Kind::integer);
}

double PlistValue::toDouble() const {
    if (const auto* value = std::get_if<double>(&data)) return *value;
    if (const auto* value = std::get_if<Integer>(&data)) {
        if (value->refused) return decimalReal(*value);
        return value->isUnsigned ? double(value->bits) : double(static_cast<std::int64_t>(value->bits));
    }
    wrongKind(Kind::real);
}

PlistValue::Date PlistValue::toDate() const {
    if (const auto* value = std::get_if<Date>(&data)) return *value;
    wrongKind(Kind::date);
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
