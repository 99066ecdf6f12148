#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// An XML property list as an XML reader reads it: every value with the text it holds (entities decoded,
// the text of CDATA sections kept, comments left out) and the key it stands under. libplist's reading is
// checked against it, as libplist's own scanner takes some well-formed markup for other markup.
class PlistOutline {
public:
    struct Element {
        QString name;
        QString text;
        // The key of the nearest dictionary entry the element is in.
        std::optional<QString> key;
        // The items of an array, or the values of a dictionary in the order written, each under its key.
        std::vector<Element> items;
    };

    // Throws PlistError for text that is not well-formed XML or is nested too deeply.
    explicit PlistOutline(const QByteArray& xml);

    // The first value inside <plist>, which is the one libplist reads; null for none.
    const Element* root() const { return first ? &*first : nullptr; }
    // The text for libplist, with the document type blanked out: libplist ends an internal subset at the
    // first "]>" and knows only double quotes, so a bracket or a quote inside the document type would
    // hide elements from it.
    const QByteArray& forLibrary() const { return libraryText; }

private:
    std::optional<Element> first;
    QByteArray libraryText;
};
