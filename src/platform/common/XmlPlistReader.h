#pragma once

#include "platform/common/PlistValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct XML_ParserStruct;

// Reads an XML property list with expat, in one pass and straight into values. What it refuses it refuses
// with the line and column, the element and, inside a dictionary, the key. No entity is declared: only
// XML's five and character references are read.
class XmlPlistReader {
public:
    // Throws PlistError.
    static PlistValue read(QByteArrayView xml);

    // Most attributes an element may have, given or declared: a property list's root has one, its values
    // none. expat gives each element every attribute its type declares, so that K declared attributes
    // would cost K for each of a file's elements.
    static constexpr int maxAttributes = 16;

private:
    using Refused = std::shared_ptr<const PlistValue::RefusedText>;
    enum class Role { plist, dict, array, key, scalar };
    // An element being read: a container's values so far, or a scalar's text.
    struct Frame {
        Frame(Role role, QByteArray element, PlistValue::Position at)
            : role(role)
            , element(std::move(element))
            , at(at) {}
        Role role;
        QByteArray element;
        PlistValue::Position at;
        QByteArray text;
        PlistArray array;
        PlistDict dict;
        std::optional<QString> key;
        std::optional<PlistValue::Position> keyAt;
        // An integer refused only where it is used, and in a dictionary the refused ones by key: a key given
        // again would otherwise drop it unseen.
        Refused refused;
        QHash<QString, Refused> refusals;
        std::optional<PlistValue> root;
    };

    // expat's handlers, with the reader as their user data.
    static void onStart(void* self, const char* name, const char** attributes);
    static void onEnd(void* self, const char* name);
    static void onText(void* self, const char* text, int length);
    static void onEntityDeclaration(void* self, const char* name, int parameter, const char* value,
                                    int length, const char* base, const char* systemId, const char* publicId,
                                    const char* notation);
    static void onSkippedEntity(void* self, const char* name, int parameter);
    static void onAttributeDeclaration(void* self, const char* element, const char* name, const char* type,
                                       const char* value, int required);

    XmlPlistReader(QByteArrayView xml, XML_ParserStruct* parser);
    PlistValue document();
    void start(QByteArrayView name, const char** attributes);
    void end();
    void text(QByteArrayView text);
    void add(PlistValue value, Refused refused);
    void addScalar(Frame& frame);
    PlistValue integer(const Frame& frame, Refused& refused);
    PlistValue::Position here() const;
    // Stops the parser; the first refusal is the one said.
    void refuse(const QString& reason, PlistValue::Position at, QByteArrayView element = {});
    void refuseExpat();
    QString path() const;
    QString place(PlistValue::Position at, QByteArrayView element = {}) const;

    QByteArrayView xml;
    XML_ParserStruct* parser;
    std::vector<Frame> frames;
    std::optional<PlistValue> root;
    std::optional<QString> refusal;
    // The attributes the document type declares for each element, each of which expat adds to every such
    // element, and looks through on each declaration for its element.
    QHash<QByteArray, int> declaredAttributes;
    std::optional<QByteArray> unknownEncoding;
};
