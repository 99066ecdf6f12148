#include "platform/common/IniFile.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// ---- Lines, as QSettings splits a file into them.

bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct Line {
    QByteArrayView text;
    qsizetype equals = -1;
};

// A ';' at the start of a line comments it out; elsewhere, outside quotes, it ends the line. A line break
// inside quotes or after a backslash continues the line.
std::optional<Line> nextLine(QByteArrayView data, qsizetype& position) {
    const qsizetype size = data.size();
    qsizetype start = position;
    while (start < size && isLineSpace(data[start]))
        ++start;
    qsizetype i = start;
    qsizetype equals = -1;
    bool inQuotes = false;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && equals < 0) equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size &&
                    ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isLineSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    position = i;
    if (i <= start) return std::nullopt;
    return Line{data.sliced(start, i - start), equals < 0 ? -1 : equals - start};
}

// ---- Keys.

int digitValue(char c, int base) {
    const int value = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
    return value < base ? value : -1;
}

// '\' separates groups; %XX and %UXXXX are characters.
QString unescapedKey(QByteArrayView bytes) {
    const QString text = QString::fromUtf8(bytes);
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == text.size() - 1) {
            key += c;
            ++i;
            continue;
        }
        const qsizetype first = text[i + 1] == u'U' ? i + 2 : i + 1;
        const qsizetype digits = first == i + 2 ? 4 : 2;
        bool ok = false;
        const ushort code = first + digits <= text.size()
                                ? QStringView(text).sliced(first, digits).toUShort(&ok, 16)
                                : ushort(0);
        if (!ok) {
            key += u'%';
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

void appendEscapedKey(QByteArray& out, QStringView key) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'_' || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c / 16];
            out += hex[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
}

// The prefix of the keys under a "[name]" line: none for "General" (any case); "%General" is a group
// named so.
QString sectionPrefix(QByteArrayView line) {
    const qsizetype close = line.indexOf(']');
    const QByteArrayView name = line.first(close < 0 ? line.size() : close).sliced(1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0) return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0) return QString::fromLatin1(name.sliced(1)) + u'/';
    return unescapedKey(name) + u'/';
}

// The group a key is written under: its part before the first '/', none without one.
std::optional<QStringView> sectionOf(QStringView key) {
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? std::nullopt : std::optional(key.first(slash));
}

// ---- Values.

void appendEscapeSequence(QByteArrayView text, qsizetype& i, QString& out) {
    if (i >= text.size()) return;
    const char c = text[i++];
    static constexpr char codes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                        {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                        {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto& code : codes) {
        if (c == code[0]) {
            out += QLatin1Char(code[1]);
            return;
        }
    }
    const int base = c == 'x' ? 16 : digitValue(c, 8) >= 0 ? 8 : 0;
    if (base == 16 && (i >= text.size() || digitValue(text[i], 16) < 0)) return;
    if (base != 0) {
        // Wraps at 16 bits, as QSettings' reading does.
        char16_t code = base == 8 ? char16_t(c - '0') : 0;
        for (int digit; i < text.size() && (digit = digitValue(text[i], base)) >= 0; ++i)
            code = char16_t(code * base + digit);
        out += QChar(code);
    } else if ((c == '\n' || c == '\r') && i < text.size() && (text[i] == '\n' || text[i] == '\r') &&
               text[i] != c) {
        ++i;
    }
}

void chopTrailingSpaces(QString& text, qsizetype limit) {
    qsizetype end = text.size();
    while (end > limit && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    text.truncate(end);
}

// The numbers of "@Rect(1 2 3 4)", split at each space and at each ')'.
QStringList arguments(const QString& text, qsizetype open) {
    QStringList items;
    QString item;
    for (const QChar c : QStringView(text).sliced(open + 1)) {
        if (c == u')' || c == u' ') items.append(item);
        if (c == u' ')
            item.clear();
        else if (c != u')')
            item += c;
    }
    return items;
}

QVariant stringToVariant(const QString& text) {
    if (!text.startsWith(u'@')) return text;
    if (text.endsWith(u')')) {
        if (text.startsWith(u"@ByteArray(")) return QStringView(text).sliced(11).chopped(1).toLatin1();
        if (text.startsWith(u"@String(")) return QStringView(text).sliced(8).chopped(1).toString();
        if (text.startsWith(u"@Variant(") || text.startsWith(u"@DateTime(")) {
            const bool dateTime = text[1] == u'D';
            QByteArray bytes = QStringView(text).sliced(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            return value;
        }
        if (text.startsWith(u"@Rect(")) {
            if (const QStringList a = arguments(text, 5); a.size() == 4)
                return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (text.startsWith(u"@Size(")) {
            if (const QStringList a = arguments(text, 5); a.size() == 2)
                return QSize(a[0].toInt(), a[1].toInt());
        } else if (text.startsWith(u"@Point(")) {
            if (const QStringList a = arguments(text, 6); a.size() == 2)
                return QPoint(a[0].toInt(), a[1].toInt());
        } else if (text == u"@Invalid()") {
            return QVariant();
        }
    }
    return text.startsWith(u"@@") ? QVariant(text.sliced(1)) : QVariant(text);
}

QVariant listToVariant(QStringList items) {
    for (QString& item : items) {
        if (!item.startsWith(u'@')) continue;
        if (item.size() < 2 || item[1] != u'@') {
            QVariantList values;
            values.reserve(items.size());
            for (const QString& each : std::as_const(items))
                values.append(stringToVariant(each));
            return values;
        }
        item.remove(0, 1);
    }
    return items;
}

// Quotes keep spaces and commas, backslashes escape, and a comma outside quotes makes a list.
QVariant valueOf(QByteArrayView text) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString current;
    QStringList items;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    qsizetype chopLimit = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        chopLimit = current.size();
    };
    skipSpaces();
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\') {
            appendEscapeSequence(text, ++i, current);
            chopLimit = current.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipSpaces();
        } else if (c == ',' && !inQuotes) {
            if (!quoted) chopTrailingSpaces(current, chopLimit);
            isList = true;
            items.append(std::exchange(current, QString()));
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            qsizetype end = i + 1;
            while (end < text.size() && text[end] != '\\' && text[end] != '"' && text[end] != ',')
                ++end;
            current += utf8(text.sliced(i, end - i));
            i = end;
        }
    }
    if (!quoted) chopTrailingSpaces(current, chopLimit);
    if (!isList) return stringToVariant(current);
    items.append(current);
    return listToVariant(items);
}

QString variantToString(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return QStringLiteral("@ByteArray(") + QLatin1StringView(value.toByteArray()) + u')';
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        const QString text = value.toString();
        if (text.contains(QChar::Null)) return QStringLiteral("@String(") + text + u')';
        return text.startsWith(u'@') ? u'@' + text : text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize:
        return QString::asprintf("@Size(%d %d)", value.toSize().width(), value.toSize().height());
    case QMetaType::QPoint:
        return QString::asprintf("@Point(%d %d)", value.toPoint().x(), value.toPoint().y());
    default: {
        const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return (dateTime ? QStringLiteral("@DateTime(") : QStringLiteral("@Variant(")) +
               QLatin1StringView(bytes) + u')';
    }
    }
}

bool isHexDigit(char16_t c) {
    return c < 0x80 && digitValue(char(c), 16) >= 0;
}

// The escape QSettings writes for a character that has one of its own: "\n" and the like.
const char* namedEscape(char16_t c) {
    switch (c) {
    case u'\0':
        return "\\0";
    case u'\a':
        return "\\a";
    case u'\b':
        return "\\b";
    case u'\f':
        return "\\f";
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    case u'\v':
        return "\\v";
    case u'"':
        return "\\\"";
    case u'\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

// decoded says whether the value's bytes so far give its reader's decoder any: until they do, the decoder
// takes a byte-order mark for one and drops it, so a U+FEFF there is escaped.
void appendEscapedString(QByteArray& out, const QString& text, bool& decoded) {
    // These hold bytes as Latin-1 characters, which are escaped rather than encoded.
    const bool encode =
        !(text.startsWith(u"@ByteArray(") || text.startsWith(u"@Variant(") || text.startsWith(u"@DateTime("));
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // A hex digit after a numeric escape would be read as part of it.
    bool escapeHexDigit = false;
    // Characters go through one encoder, as in QSettings: it holds back a half of a surrogate pair until
    // the next character it is given (a lone half then becomes U+FFFD), and one held at the end is lost.
    // ASCII skips it while nothing is held.
    QStringEncoder utf8(QStringEncoder::Utf8);
    bool surrogateHeld = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        needsQuotes = needsQuotes || c == u';' || c == u',' || c == u'=';
        const char* named = namedEscape(c);
        const bool numeric = (escapeHexDigit && isHexDigit(c)) ||
                             (!named && (c <= 0x1F || (c >= 0x7F && !encode) || (c == 0xFEFF && !decoded)));
        decoded = decoded || (!numeric && !named);
        if (numeric) {
            out += "\\x" + QByteArray::number(c, 16);
        } else if (named) {
            out += named;
        } else if (c >= 0x80 || surrogateHeld) {
            out += utf8(QStringView(&qc, 1));
            surrogateHeld = qc.isSurrogate();
        } else {
            out += char(c);
        }
        escapeHexDigit = numeric || c == u'\0';
    }
    if (needsQuotes || (start < out.size() && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void appendValue(QByteArray& out, const QVariant& value) {
    const int type = value.metaType().id();
    bool decoded = false;
    if (type != QMetaType::QStringList && (type != QMetaType::QVariantList || value.toList().size() == 1)) {
        appendEscapedString(out, variantToString(value), decoded);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) out += "@Invalid()";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0) out += ", ";
        appendEscapedString(out, variantToString(items[i]), decoded);
    }
}

// "[]" for a group without a name, and "[%general]" in the group's own case for one named so: both read
// back as they were.
void appendSectionHeader(QByteArray& out, std::optional<QStringView> section,
                         const IniFile::Verbatim& verbatim) {
    if (!out.isEmpty()) out += '\n';
    if (!section) {
        out += "[General]\n";
        return;
    }
    if (const auto kept = verbatim.sections.constFind(section->toString());
        kept != verbatim.sections.cend()) {
        out += *kept;
    } else {
        QByteArray name;
        appendEscapedKey(name, *section);
        out += name.compare("general", Qt::CaseInsensitive) == 0 ? "[%" + name + ']' : '[' + name + ']';
    }
    out += '\n';
}

void appendEntry(QByteArray& out, const QString& key, const QVariant& value,
                 const IniFile::Verbatim& verbatim) {
    const qsizetype slash = key.indexOf(u'/');
    const auto kept = verbatim.values.constFind(key);
    const bool unchanged = kept != verbatim.values.cend() && kept->read == value;
    if (unchanged && !kept->key.isEmpty())
        out += kept->key;
    else
        appendEscapedKey(out, QStringView(key).sliced(slash + 1));
    // A backslash at the key's end would take the '=' as its own; the space is trimmed off on reading.
    if (out.endsWith('\\')) out += ' ';
    out += '=';
    if (unchanged)
        out += kept->bytes;
    else
        appendValue(out, value);
    out += '\n';
}

// ---- Sections, as QSettings gathers them.

// How many lines are read between two asks whether to go on.
constexpr int linesBetweenChecks = 4096;

// A line's bytes that ended the file, made to end at a line break after them and read the same: an open
// quote is closed, and a backslash that escapes nothing (or a carriage return, which would take the line
// break after it along) becomes "\\q", which escapes nothing either.
QByteArray terminated(QByteArrayView text) {
    QByteArray out = text.toByteArray();
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            inQuotes = !inQuotes;
        } else if (text[i] == '\\') {
            if (i + 1 == text.size() || (i + 2 == text.size() && text[i + 1] == '\r')) {
                out.truncate(i);
                out += "\\q";
                break;
            }
            ++i;
        }
    }
    if (inQuotes) out += '"';
    return out;
}

// A header whose bytes are not UTF-8 is written back as it was, where it names one group: the first part
// of its keys.
bool keepsHeader(const QString& prefix, QByteArrayView line) {
    return !line.isValidUtf8() && prefix.size() > 1 && prefix.indexOf(u'/') == prefix.size() - 1 &&
           terminated(line) == line;
}

constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

// QSettings looks for a header past a byte-order mark and the blanks after it, but reads a key on the file's
// first line from the file's first byte: the mark goes with the key's decoding, and the blanks stay in it.
QByteArrayView headerAfterMark(QByteArrayView firstLine) {
    if (!firstLine.startsWith(byteOrderMark)) return firstLine;
    QByteArrayView rest = firstLine.sliced(byteOrderMark.size());
    while (!rest.isEmpty() && isLineSpace(rest.front()))
        rest = rest.sliced(1);
    return rest.startsWith('[') ? rest : firstLine;
}

// One section's lines, from every header that names it, in the file's order.
struct Section {
    QByteArray header;
    std::vector<Line> lines;
};

// The file's lines by section, in order of the sections' names: QSettings reads them in that order, so a
// key that two sections give takes its value from the one whose name sorts last, wherever it is.
std::optional<std::map<QString, Section>> sectionsOf(QByteArrayView data,
                                                     const std::function<bool()>& keepReading) {
    std::map<QString, Section> sections;
    Section* current = &sections[QString()];
    qsizetype position = 0;
    int sinceCheck = 0;
    while (auto line = nextLine(data, position)) {
        if (++sinceCheck == linesBetweenChecks) {
            sinceCheck = 0;
            if (keepReading && !keepReading()) return std::nullopt;
        }
        if (line->text.data() == data.data()) line->text = headerAfterMark(line->text);
        if (!line->text.startsWith('[')) {
            current->lines.push_back(*line);
            continue;
        }
        const QString prefix = sectionPrefix(line->text);
        current = &sections[prefix];
        if (keepsHeader(prefix, line->text)) current->header = line->text.toByteArray();
    }
    return sections;
}

bool identical(const QVariant& a, const QVariant& b) {
    return a.metaType() == b.metaType() && a == b;
}

// Whether the value, written anew, reads back as it was read. Without escapes, quotes, lists, '@' forms or
// control characters, it does; else it is tried: a list with an item that starts with '@', or a lone half
// of a surrogate pair, would not.
bool writtenBackAsRead(QByteArrayView raw, const QVariant& value) {
    const bool plain = std::none_of(raw.begin(), raw.end(), [](char c) {
        return uchar(c) < 0x20 || c == '\\' || c == '"' || c == ',' || c == '@';
    });
    if (plain) return true;
    QByteArray written;
    appendValue(written, value);
    return identical(valueOf(written), value);
}

void addEntry(IniFile::Contents& contents, const QString& prefix, const Line& line) {
    if (line.equals < 0) return;
    const QByteArrayView rawKey = line.text.first(line.equals).trimmed();
    const QByteArrayView rawValue = line.text.sliced(line.equals + 1);
    const QString key = prefix + unescapedKey(rawKey);
    const QVariant value = valueOf(rawValue);
    // Files are mostly written in key order, so the end is the place to look first.
    contents.values.insert(contents.values.cend(), key, value);
    if (rawKey.isValidUtf8() && rawValue.isValidUtf8() && writtenBackAsRead(rawValue, value)) {
        if (!contents.verbatim.values.isEmpty()) contents.verbatim.values.remove(key);
        return;
    }
    // The key's bytes can be kept only where a write puts the key back under the same header.
    const bool sameSection = key.indexOf(u'/') == prefix.size() - 1;
    contents.verbatim.values.insert(key,
                                    IniFile::VerbatimValue{sameSection ? rawKey.toByteArray() : QByteArray(),
                                                           terminated(rawValue), value});
}

} // namespace

IniFile::Contents IniFile::parse(QByteArrayView data, const std::function<bool()>& keepReading) {
    Contents contents;
    const std::optional<std::map<QString, Section>> sections = sectionsOf(data, keepReading);
    if (!sections) return contents;
    int sinceCheck = 0;
    for (const auto& [prefix, section] : *sections) {
        if (!section.header.isEmpty()) contents.verbatim.sections.insert(prefix.chopped(1), section.header);
        for (const Line& line : section.lines) {
            if (++sinceCheck == linesBetweenChecks) {
                sinceCheck = 0;
                if (keepReading && !keepReading()) return {};
            }
            addEntry(contents, prefix, line);
        }
    }
    contents.complete = true;
    return contents;
}

QByteArray IniFile::encode(const QVariantMap& values, const Verbatim& verbatim) {
    // Groups in order of their names, the keys without one first, each with its keys in order, as
    // QSettings writes new keys.
    std::vector<std::pair<std::optional<QStringView>, QVariantMap::const_iterator>> entries;
    entries.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        entries.emplace_back(sectionOf(it.key()), it);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray out;
    out.reserve(values.size() * 32);
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (entry == entries.cbegin() || entry->first != std::prev(entry)->first)
            appendSectionHeader(out, entry->first, verbatim);
        appendEntry(out, entry->second.key(), entry->second.value(), verbatim);
    }
    return out;
}
