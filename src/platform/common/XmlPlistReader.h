#pragma once

#include "platform/common/PlistValue.h"
#include "platform/common/XmlScanner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Reads an XML property list straight into values, with one XML reader. What it refuses it refuses with the
// line and column, the element and, inside a dictionary, the key.
class XmlPlistReader {
public:
    // Throws PlistError.
    static PlistValue read(QByteArrayView xml);

private:
    // A value, and an integer in it that is refused only where it is used: a key given again would
    // otherwise drop it unseen.
    struct Read {
        PlistValue value;
        std::shared_ptr<const PlistValue::RefusedText> refused;
    };
    // An element being read, and in a dictionary the key last read in it.
    struct Frame {
        QByteArray element;
        std::optional<QString> key;
    };

    explicit XmlPlistReader(QByteArrayView xml);
    PlistValue document();
    Read value(int depth);
    Read dict(int depth);
    Read array(int depth);
    Read scalar();
    Read integer(const QByteArray& text, qsizetype start) const;
    QByteArray textUpToEnd();
    XmlScanner::Token next();
    QString where(qsizetype offset) const;
    [[noreturn]] void refuseReplaced(const PlistValue::RefusedText& refused, const QString& key) const;
    [[noreturn]] void refuse(const QString& reason, qsizetype offset) const;

    XmlScanner scanner;
    std::vector<Frame> frames;
};
