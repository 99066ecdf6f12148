/*
 * Cuts a UTF-8 XML document into start tags, end tags and text, handed out one token per call of
 * next(). The constructor first copies the input into xml, with line ends made '\n', and stops at
 * the first character it cannot take. The reading methods then share one cursor, pos: each starts
 * at it and leaves it just past what it consumed. The state moves from prolog to root to epilog,
 * while open holds the names of the elements still to be closed. Anything refused is thrown as an
 * Error with a reason and an offset into xml.
 */
#include "platform/common/XmlScanner.h"

#include "platform/common/PlistText.h"

#include <QChar>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameStart(char c) {
    return isAsciiLetter(c) || c == '_' || c == ':';
}

// Bytes of 0x80 and above are not name characters, so a name ends at its first non-ASCII letter
// and the caller then refuses what follows.
bool isNameCharacter(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The surrogates, U+FFFE, U+FFFF and the control characters below 0x20 other than tab, line feed
// and carriage return fall outside these ranges. Raw input and character references are both held
// to them.
bool isXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The character a UTF-8 sequence at the start of the bytes encodes and its length; none for a sequence that
// is not UTF-8 (overlong, a surrogate, past U+10FFFF or cut short).
std::optional<std::pair<char32_t, int>> utf8At(QByteArrayView bytes) {
    // The bytes must not be empty: the first is read before the size is looked at.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // 0xC0 and 0xC1 could begin only overlong sequences and 0xF5 and above only values past
    // U+10FFFF, so they get length 0, as continuation bytes do.
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
    if (length == 0 || bytes.size() < length) return std::nullopt;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(next)) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. E0 9F BF decodes to 0x7FF,
    // below 0x800, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
    return std::pair{c, length};
}

void appendUtf8(QByteArray& out, char32_t c) {
    out += QString::fromUcs4(&c, 1).toUtf8();
}

// Pads to at least four digits: 0xB becomes U+000B, while a longer code keeps all its digits.
QString hexCode(char32_t c) {
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper(), 4, QLatin1Char('0'));
}

} // namespace

// A character that cannot be read is recorded, not thrown: the text before it is still scanned, so
// an earlier mistake is reported first. Its offset is xml.size(), the place where it would have
// stood. Offsets elsewhere count in xml too, which is shorter than the input where "\r\n" was
// folded.
XmlScanner::XmlScanner(QByteArrayView utf8) {
    xml.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size();) {
        // Most of a file is printable ASCII, taken a run at a time.
        qsizetype run = i;
        while (run < utf8.size() &&
               ((utf8[run] >= 0x20 && utf8[run] < 0x7F) || utf8[run] == '\n' || utf8[run] == '\t'))
            ++run;
        if (run > i) {
            xml += utf8.sliced(i, run - i);
            i = run;
            continue;
        }
        if (utf8[i] == '\r') {
            xml += '\n';
            // "\r\n" and a lone '\r' each become one '\n', so the scanning and the line count need
            // to know just one line end.
            i += i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        const auto decoded = utf8At(utf8.sliced(i));
        if (!decoded) {
            // The cast to unsigned char comes first because char may be signed: 0xFF would
            // otherwise widen to 0xFFFFFFFF in the message.
            const auto byte = uint(static_cast<unsigned char>(utf8[i]));
            badCharacter = Error{
                QStringLiteral("the byte 0x%1 is not UTF-8").arg(byte, 2, 16, QLatin1Char('0')), xml.size()};
            return;
        }
        if (!isXmlCharacter(decoded->first)) {
            badCharacter =
                Error{QStringLiteral("the character %1 is not allowed in XML").arg(hexCode(decoded->first)),
                      xml.size()};
            return;
        }
        xml += utf8.sliced(i, decoded->second);
        i += decoded->second;
    }
}

// Lines and columns count from 1. The last answer is kept and counted on from, so rising offsets
// cost one pass over the text altogether; a smaller offset starts again from the top. An offset
// past the end gives the position of the end.
XmlScanner::Position XmlScanner::position(qsizetype offset) const {
    if (offset < knownOffset) {
        knownOffset = 0;
        known = {1, 1};
    }
    for (; knownOffset < offset && knownOffset < xml.size(); ++knownOffset) {
        if (xml[knownOffset] == '\n') {
            known = {known.line + 1, 1};
        } else if (!isContinuation(static_cast<unsigned char>(xml[knownOffset]))) {
            // Columns count characters, not bytes: a two-byte letter moves the column once, at its
            // lead byte.
            ++known.column;
        }
    }
    return known;
}

// Where reading ran into the end of the text, a character that cannot be read stopped it: that is the
// reason.
void XmlScanner::refuse(const QString& reason, qsizetype offset) const {
    // Both paths throw, and callers rely on it: they go on to use a value or an index right after
    // the check that refuses it.
    if (badCharacter && pos >= xml.size()) throw *badCharacter;
    throw Error{reason, offset};
}

// Reports at the cursor, so a caller has to call it before stepping past the fault.
void XmlScanner::refuse(const char* reason) const {
    refuse(QString::fromUtf8(reason), pos);
}

// The text ends early at a character that cannot be read: that is the reason.
void XmlScanner::endsInside(const char* what) const {
    // Unlike refuse(), this does not look at pos: callers also come here when a search for a
    // closing mark failed, with the cursor still well before the end.
    if (badCharacter) throw *badCharacter;
    refuse(QStringLiteral("the file ends inside %1").arg(QString::fromUtf8(what)), pos);
}

// Looks without moving. pos may equal the size, where the rest is empty and nothing matches, but
// must not exceed it.
bool XmlScanner::at(QByteArrayView text) const {
    return QByteArrayView(xml).sliced(pos).startsWith(text);
}

void XmlScanner::expect(QByteArrayView text, const char* reason) {
    if (pos >= xml.size()) endsInside("a tag or declaration");
    if (!at(text)) refuse(reason);
    pos += text.size();
}

// Tells whether a blank was there, for the places where XML demands one.
bool XmlScanner::skipBlanks() {
    const qsizetype from = pos;
    while (pos < xml.size() && isBlank(xml[pos]))
        ++pos;
    return pos > from;
}

QByteArray XmlScanner::readName() {
    if (pos >= xml.size()) endsInside("a tag or declaration");
    if (!isNameStart(xml[pos]))
        refuse("a name is expected here (names here are ASCII letters, digits and '_', ':', '-' or '.')");
    const qsizetype from = pos;
    while (pos < xml.size() && isNameCharacter(xml[pos]))
        ++pos;
    return xml.sliced(from, pos - from);
}

// Text comes out in one piece up to the next tag: references are decoded, CDATA is added, and
// comments and instructions drop out without splitting it. So "a&amp;b", a comment and "c" give
// the single text "a&bc". Text of blanks alone is also returned; an empty CDATA section by itself
// yields no token.
XmlScanner::Token XmlScanner::next() {
    tokenText.clear();
    // An empty-element tag gives two tokens: its start came from the last call, its end comes now
    // with tagName unchanged and no input read. Its name was not put in open, so open is empty
    // here just when the element was the root.
    if (closeEmpty) {
        closeEmpty = false;
        if (open.empty()) part = Part::epilog;
        return Token::endTag;
    }
    if (part != Part::root) return outsideRoot();
    tokenStart = pos;
    for (;;) {
        // open cannot be empty here: the part is root only while an element is open or an empty
        // root awaits its end tag, which was dealt with above.
        if (pos >= xml.size()) endsInside(("the element <" + open.back() + ">").constData());
        if (xml[pos] == '&') {
            reference(tokenText);
        } else if (xml[pos] != '<') {
            characters();
        } else if (at("<!--")) {
            comment();
        } else if (at("<?")) {
            instruction();
        } else if (at("<![CDATA[")) {
            cdata();
        } else if (!tokenText.isEmpty()) {
            // The tag stays unread at pos; the next call clears the text and reads it.
            return Token::text;
        } else {
            // Comments or instructions may have been passed since the token began, so the start
            // moves up to the tag itself.
            tokenStart = pos;
            return tag();
        }
    }
}

// Passes over blanks, comments, instructions, the XML declaration and the document type until the
// root's start tag or the end of the text. At the end pos stays put, so further calls return the
// end again.
XmlScanner::Token XmlScanner::outsideRoot() {
    for (;;) {
        skipBlanks();
        tokenStart = pos;
        if (pos >= xml.size()) {
            // With a bad character recorded, refuse() throws that one in place of this reason, so
            // a document cut short after its root does not pass as complete.
            if (part == Part::prolog || badCharacter) refuse("the file holds no element");
            return Token::end;
        }
        if (xml[pos] != '<')
            refuse(part == Part::prolog ? "text before the root element" : "text after the root element");
        // The declaration counts only at offset 0 and with a blank after "xml"; a target such as
        // xml-stylesheet goes on to instruction().
        if (pos == 0 && at("<?xml") && pos + 5 < xml.size() && isBlank(xml[pos + 5])) {
            declaration();
        } else if (at("<?")) {
            instruction();
        } else if (at("<!--")) {
            comment();
        } else if (at("<!DOCTYPE")) {
            if (part == Part::epilog) refuse("a document type after the root element");
            if (doctypeSeen) refuse("a second document type");
            documentType();
        } else if (at("</")) {
            // Comments and the document type also begin with "<!", so they have to be tested
            // before this.
            refuse("an end tag outside the root element");
        } else if (at("<!")) {
            refuse("markup that is not XML outside the root element");
        } else {
            if (part == Part::epilog) refuse("a second root element");
            // Set before the tag is read, so that the next call reads content, or ends an empty
            // root and moves on to the epilog.
            part = Part::root;
            return tag();
        }
    }
}

XmlScanner::Token XmlScanner::tag() {
    if (at("</")) return endTag();
    if (at("<!DOCTYPE")) refuse("a document type inside the root element");
    if (at("<!")) refuse("markup that is not XML");
    return startTag();
}

XmlScanner::Token XmlScanner::startTag() {
    ++pos;
    tagName = readName();
    attributes();
    if (at("/>")) {
        pos += 2;
        closeEmpty = true;
    } else {
        expect(">", "a tag is not closed by '>' here");
        open.push_back(tagName);
    }
    return Token::startTag;
}

// Reached only inside the root, so open has a last name to compare. Names must match byte for
// byte, and a mismatch is reported at the tag's '<'.
XmlScanner::Token XmlScanner::endTag() {
    pos += 2;
    tagName = readName();
    skipBlanks();
    expect(">", "an end tag is not closed by '>' here");
    if (tagName != open.back())
        refuse(QStringLiteral("the end tag </%1> does not close <%2>")
                   .arg(QString::fromUtf8(tagName), QString::fromUtf8(open.back())),
               tokenStart);
    open.pop_back();
    if (open.empty()) part = Part::epilog;
    return Token::endTag;
}

// Attributes are checked, not kept: a property list reads none.
void XmlScanner::attributes() {
    // Cleared for each tag: a name may recur in another element but not in the same one.
    attributeNames.clear();
    for (;;) {
        const bool blank = skipBlanks();
        if (pos >= xml.size()) endsInside("a tag");
        if (xml[pos] == '>' || at("/>")) return;
        // A blank is needed before an attribute but not before the closing mark, so b="1"c="2" is
        // refused at the c.
        if (!blank) refuse("attributes are parted by blanks");
        const qsizetype start = pos;
        const QByteArray name = readName();
        if (attributeNames.contains(name))
            refuse(QStringLiteral("the attribute %1 is given twice").arg(QString::fromUtf8(name)), start);
        attributeNames.insert(name);
        skipBlanks();
        expect("=", "an attribute's name is followed by '='");
        skipBlanks();
        attributeValue();
    }
}

void XmlScanner::attributeValue() {
    if (pos >= xml.size()) endsInside("a tag");
    const char quote = xml[pos];
    if (quote != '"' && quote != '\'') refuse("an attribute's value is quoted");
    ++pos;
    // References are decoded here just to have them checked; the result is thrown away. The other
    // kind of quote may stand inside the value.
    QByteArray scratch;
    for (;;) {
        if (pos >= xml.size()) endsInside("an attribute's value");
        const char c = xml[pos];
        if (c == quote) break;
        if (c == '<') refuse("a '<' inside an attribute's value");
        if (c == '&') {
            scratch.clear();
            reference(scratch);
        } else {
            ++pos;
        }
    }
    ++pos;
}

// <?xml version="1.0" encoding="UTF-8" standalone="no"?>, each but the version optional, in that order.
void XmlScanner::declaration() {
    pos += 5;
    const auto pseudoAttribute = [this](QByteArrayView name) -> std::optional<QByteArray> {
        const qsizetype start = pos;
        // When the name is not next, the cursor goes back before the blank, so the next lookup
        // finds the blank it needs. With version followed directly by standalone, the search for
        // encoding leaves no trace.
        if (!skipBlanks() || !at(name)) {
            pos = start;
            return std::nullopt;
        }
        pos += name.size();
        skipBlanks();
        expect("=", "a name in the XML declaration is followed by '='");
        skipBlanks();
        if (pos >= xml.size()) endsInside("the XML declaration");
        const char quote = xml[pos];
        if (quote != '"' && quote != '\'') refuse("a value in the XML declaration is quoted");
        const qsizetype end = xml.indexOf(quote, pos + 1);
        if (end < 0) endsInside("the XML declaration");
        const QByteArray value = xml.sliced(pos + 1, end - pos - 1);
        pos = end + 1;
        return value;
    };
    // The order of these calls fixes the order in the file: an encoding after standalone is left
    // over and fails at the closing "?>".
    const auto version = pseudoAttribute("version");
    if (!version) refuse("the XML declaration gives no version");
    if (*version != "1.0") refuse("only XML 1.0 is read");
    const qsizetype encodingAt = pos;
    // Case does not matter, and a missing encoding is accepted, as the constructor has already
    // read the bytes as UTF-8.
    if (const auto encoding = pseudoAttribute("encoding"); encoding && encoding->toLower() != "utf-8")
        refuse(QStringLiteral("the file says it is in the encoding %1; only UTF-8 is read")
                   .arg(PlistText::shown(*encoding)),
               encodingAt);
    if (const auto standalone = pseudoAttribute("standalone");
        standalone && *standalone != "yes" && *standalone != "no")
        refuse("standalone is yes or no");
    skipBlanks();
    expect("?>", "the XML declaration is not closed by '?>' here");
}

// <!DOCTYPE plist PUBLIC "..." "..." [ comments and processing instructions ]>
void XmlScanner::documentType() {
    doctypeSeen = true;
    pos += 9;
    if (!skipBlanks()) refuse("a blank follows <!DOCTYPE");
    // The name is checked for form but not kept, nor compared with the root element's.
    readName();
    if (skipBlanks() && (at("SYSTEM") || at("PUBLIC"))) externalId();
    skipBlanks();
    if (at("[")) {
        ++pos;
        internalSubset();
        skipBlanks();
    }
    expect(">", "the document type is not closed by '>' here");
}

// SYSTEM takes one literal, PUBLIC a public and then a system one. The identifiers are checked and
// dropped; nothing is loaded from them.
void XmlScanner::externalId() {
    const bool isPublic = at("PUBLIC");
    pos += 6;
    if (!skipBlanks()) refuse("a blank follows SYSTEM or PUBLIC");
    literal(isPublic);
    if (!isPublic) return;
    if (!skipBlanks()) refuse("a blank parts the public and the system identifier");
    literal(false);
}

void XmlScanner::literal(bool publicId) {
    if (pos >= xml.size()) endsInside("the document type");
    const char quote = xml[pos];
    if (quote != '"' && quote != '\'') refuse("an identifier is quoted");
    const qsizetype end = xml.indexOf(quote, pos + 1);
    if (end < 0) endsInside("an identifier");
    static const QByteArrayView publicCharacters = " \n-'()+,./:=?;!*#@$_%";
    // For a system identifier the condition is false at once, so it may hold anything but its own
    // quote.
    for (qsizetype i = pos + 1; publicId && i < end; ++i)
        if (!isAsciiLetter(xml[i]) && !(xml[i] >= '0' && xml[i] <= '9') && !publicCharacters.contains(xml[i]))
            refuse(QStringLiteral("a public identifier holds no '%1'").arg(QChar(xml[i])), i);
    pos = end + 1;
}

// Declarations would change how the document reads (an entity's text, an attribute's default), so none is
// read; comments and processing instructions are.
void XmlScanner::internalSubset() {
    // Starts after '[' and returns after ']'. Each pass either consumes markup or throws, so the
    // loop cannot stand still.
    for (;;) {
        skipBlanks();
        if (pos >= xml.size()) endsInside("the document type");
        if (xml[pos] == ']') {
            ++pos;
            return;
        }
        if (at("<!--")) {
            comment();
        } else if (at("<?")) {
            instruction();
        } else if (at("<!ENTITY")) {
            refuse("entity declarations are not supported");
        } else if (xml[pos] == '%') {
            refuse("parameter-entity references are not supported");
        } else if (at("<!ELEMENT") || at("<!ATTLIST") || at("<!NOTATION")) {
            refuse("declarations in the document type are not supported");
        } else {
            refuse("this is not markup of a document type");
        }
    }
}

void XmlScanner::comment() {
    // The search starts past the opening mark, so its own dashes cannot also serve as the closing
    // ones.
    const qsizetype end = xml.indexOf("--", pos + 4);
    if (end < 0) endsInside("a comment");
    if (end + 2 >= xml.size()) endsInside("a comment");
    // The first "--" has to be the closing one, so a comment ending in "--->" is refused as well.
    if (xml[end + 2] != '>') refuse(QStringLiteral("'--' inside a comment"), end);
    pos = end + 3;
}

void XmlScanner::instruction() {
    pos += 2;
    const QByteArray target = readName();
    // pos stands after the three letters of the target, so pos - 3 is where they begin. Any mix of
    // case is refused.
    if (target.toLower() == "xml")
        refuse(QStringLiteral("an XML declaration that is not at the start of the file"), pos - 3);
    if (!at("?>") && !skipBlanks()) refuse("a blank follows the target of a processing instruction");
    const qsizetype end = xml.indexOf("?>", pos);
    if (end < 0) endsInside("a processing instruction");
    pos = end + 2;
}

// The content is added as it stands: '<' and '&' mean nothing here, and "&lt;" stays four
// characters.
void XmlScanner::cdata() {
    pos += 9;
    const qsizetype end = xml.indexOf("]]>", pos);
    if (end < 0) endsInside("a CDATA section");
    tokenText += QByteArrayView(xml).sliced(pos, end - pos);
    pos = end + 3;
}

// The caller has ruled out '<' and '&' at pos, so at least one byte is taken.
void XmlScanner::characters() {
    qsizetype end = pos;
    while (end < xml.size() && xml[end] != '<' && xml[end] != '&')
        ++end;
    const QByteArrayView run = QByteArrayView(xml).sliced(pos, end - pos);
    if (const qsizetype close = run.indexOf("]]>"); close >= 0)
        refuse(QStringLiteral("']]>' in text"), pos + close);
    tokenText += run;
    pos = end;
}

// &lt; &gt; &amp; &apos; &quot;, &#N; and &#xH;; any other reference would need an entity declared.
void XmlScanner::reference(QByteArray& out) {
    // Kept so that errors point at the '&', however far the cursor has moved on.
    const qsizetype start = pos;
    ++pos;
    if (at("#")) {
        ++pos;
        const bool hexadecimal = at("x");
        if (hexadecimal) ++pos;
        char32_t code = 0;
        qsizetype digits = 0;
        for (; pos < xml.size(); ++pos, ++digits) {
            const char c = xml[pos];
            const int digit = c >= '0' && c <= '9'                  ? c - '0'
                              : hexadecimal && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hexadecimal && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                    : -1;
            if (digit < 0) break;
            // Capped at one past the last code point: the product then fits in 32 bits however
            // many digits follow, and isXmlCharacter() refuses the capped value. For &#x41; the
            // code goes 4, then 4 * 16 + 1 = 65, the letter A.
            code = std::min<char32_t>(code * (hexadecimal ? 16 : 10) + char32_t(digit), 0x110000);
        }
        if (digits == 0 || pos >= xml.size() || xml[pos] != ';')
            refuse(QStringLiteral("a character reference is &#N; or &#xH;"), start);
        if (!isXmlCharacter(code))
            refuse(QStringLiteral("the character reference %1 names a character XML does not allow")
                       .arg(QString::fromUtf8(xml.sliced(start, pos + 1 - start))),
                   start);
        ++pos;
        // The decoded character goes straight to the output and is not scanned again: "&#38;lt;"
        // yields the text "&lt;", not '<'.
        appendUtf8(out, code);
        return;
    }
    if (pos >= xml.size() || !isNameStart(xml[pos]))
        refuse("a '&' that begins no reference: write &amp;", start);
    const QByteArray name = readName();
    if (pos >= xml.size() || xml[pos] != ';') refuse("a '&' that begins no reference: write &amp;", start);
    ++pos;
    // Names are compared with case, so &LT; falls through to the refusal.
    static const std::pair<QByteArrayView, char> predefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& [entity, character] : predefined) {
        if (name == entity) {
            out += character;
            return;
        }
    }
    refuse(
        QStringLiteral("the reference &%1; names no entity: only &lt; &gt; &amp; &apos; &quot; and character "
                       "references are read")
            .arg(QString::fromUtf8(name)),
        start);
}
