#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// Reads XML 1.0 written in UTF-8, one tag or run of text at a time, and refuses what is not well-formed. It
// expands no entity: only XML's five predefined entities and character references are read, and a document
// type may hold identifiers, comments and processing instructions but declares nothing. So one pass over
// the text reads any input, whatever it holds.
class XmlScanner {
public:
    enum class Token { startTag, endTag, text, end };
    // Why the XML is refused, and the offset in text() of the character where.
    struct Error {
        QString reason;
        qsizetype offset;
    };
    struct Position {
        qsizetype line;
        qsizetype column;
    };

    explicit XmlScanner(QByteArrayView utf8);

    // The next start or end tag (an empty-element tag gives both) or run of text in an element. Comments and
    // processing instructions are left out, CDATA sections are read as text, blanks outside the root element
    // and the document type are passed over. Throws Error.
    Token next();
    // The tag's name, or the text with its references read, in UTF-8.
    const QByteArray& name() const { return tagName; }
    const QByteArray& text() const { return tokenText; }
    // Where the token begins.
    qsizetype offset() const { return tokenStart; }
    // The line and column (in characters, from 1) of an offset. Quickest when asked in reading order.
    Position position(qsizetype offset) const;

private:
    Token outsideRoot();
    Token tag();
    Token startTag();
    Token endTag();
    void declaration();
    void documentType();
    void internalSubset();
    void externalId();
    void literal(bool publicId);
    void comment();
    void instruction();
    void cdata();
    void characters();
    void reference(QByteArray& out);
    void attributes();
    void attributeValue();
    QByteArray readName();
    bool skipBlanks();
    bool at(QByteArrayView text) const;
    void expect(QByteArrayView text, const char* reason);
    [[noreturn]] void refuse(const QString& reason, qsizetype offset) const;
    [[noreturn]] void refuse(const char* reason) const;
    [[noreturn]] void endsInside(const char* what) const;

    enum class Part { prolog, root, epilog };
    // The text with line ends read as XML reads them (CRLF and CR as LF), up to the first character that is
    // not UTF-8 or not allowed in XML, which is refused when reading reaches it.
    QByteArray xml;
    std::optional<Error> badCharacter;
    qsizetype pos = 0;
    Part part = Part::prolog;
    bool doctypeSeen = false;
    std::vector<QByteArray> open;
    bool closeEmpty = false;
    QByteArray tagName;
    QByteArray tokenText;
    qsizetype tokenStart = 0;
    QSet<QByteArray> attributeNames;
    mutable qsizetype knownOffset = 0;
    mutable Position known{1, 1};
};
