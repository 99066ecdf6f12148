#include "platform/common/PlistOutline.h"

#include "platform/common/PlistValue.h"

#include <QByteArrayView>
#include <QChar>
#include <QStringView>
#include <QXmlStreamReader>

namespace {

using Element = PlistOutline::Element;

// Characters XML allows nowhere; libplist keeps them in text. The reader is given a stand-in that is
// neither a blank nor a digit, so that it goes on reading and no number is made of them.
QString withoutForbiddenCharacters(QString text) {
    for (QChar& c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE)
            c = QChar::ReplacementCharacter;
    return text;
}

// Reads from a start tag to its end tag.
class ElementReader {
public:
    explicit ElementReader(QXmlStreamReader& reader)
        : reader(reader) {}

    Element read(const std::optional<QString>& key, int depth) {
        if (depth > PlistValue::maxDepth) throw PlistError("The property list is nested too deeply.");
        Element element{reader.name().toString(), QString(), key, {}};
        if (element.name == u"dict") {
            readEntries(element, depth);
        } else if (element.name == u"array") {
            while (reader.readNextStartElement())
                element.items.push_back(read(key, depth + 1));
        } else {
            element.text = text();
        }
        return element;
    }

private:
    // A <key> where none is waiting names the next value, as libplist reads it; any other is a value.
    void readEntries(Element& dict, int depth) {
        std::optional<QString> waiting;
        while (reader.readNextStartElement()) {
            if (reader.name() == u"key" && !waiting) {
                waiting = text();
                continue;
            }
            dict.items.push_back(read(waiting ? waiting : dict.key, depth + 1));
            waiting.reset();
        }
    }

    // The text up to the end tag; libplist refuses an element inside one that holds text. An entity whose
    // text is declared nowhere the reader looks stands as a character that is no blank and no digit.
    QString text() {
        QString text;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::Characters) text += reader.text();
            if (token == QXmlStreamReader::EntityReference) text += QChar::ReplacementCharacter;
            if (token == QXmlStreamReader::StartElement) reader.skipCurrentElement();
            if (token == QXmlStreamReader::EndElement) break;
        }
        return text;
    }

    QXmlStreamReader& reader;
};

// The text with the span of the read document type blanked, where its bytes are found there as read.
QByteArray blanked(const QByteArray& xml, QStringView read, qsizetype start, QStringView doctype) {
    const QByteArray before = read.first(start).toUtf8();
    const QByteArray span = doctype.toUtf8();
    if (!xml.startsWith(before) || !QByteArrayView(xml).sliced(before.size()).startsWith(span)) return xml;
    QByteArray text = xml;
    text.replace(before.size(), span.size(), QByteArray(span.size(), ' '));
    return text;
}

} // namespace

PlistOutline::PlistOutline(const QByteArray& xml)
    : libraryText(xml) {
    const QString text = withoutForbiddenCharacters(QString::fromUtf8(xml));
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            const qsizetype end = reader.characterOffset();
            const QStringView doctype = reader.text();
            if (QStringView(text).first(end).endsWith(doctype))
                libraryText = blanked(xml, text, end - doctype.size(), doctype);
        }
        if (token != QXmlStreamReader::StartElement || first) continue;
        if (reader.name() == u"plist" && !reader.readNextStartElement()) continue;
        first = ElementReader(reader).read(std::nullopt, 1);
    }
    if (reader.hasError())
        throw PlistError(QStringLiteral("The data is not a property list: %1 (line %2, column %3).")
                             .arg(reader.errorString())
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber())
                             .toStdString());
}
