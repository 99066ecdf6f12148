#pragma once

#include "platform/common/PlistValue.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

// A decoding failure with the path of the key that caused it, e.g. "cursorAppList[2].displayName", and for
// a value read from a file where it stands, said as the reader says its refusals.
class DecodingError : public PlistError {
public:
    DecodingError(const std::string& path, const std::string& detail, PlistValue::Position at = {},
                  const QString& element = {})
        : PlistError(message(path, detail, at, element))
        , path(path)
        , detail(detail)
        , at(at)
        , element(element) {}
    std::string path;
    std::string detail;
    PlistValue::Position at;
    QString element;

private:
    static std::string message(const std::string& path, const std::string& detail, PlistValue::Position at,
                               const QString& element);
};

inline QString readString(const PlistValue& value) {
    return value.toString();
}

// Reads the keys of one stored record. One bad value fails the whole record, with a message that
// names the key so that a person can mend the file.
class KeyedReader {
public:
    explicit KeyedReader(const PlistValue& value)
        : dict(value.toDict())
        , at(value.position()) {}

    template <class Read> auto required(const char* key, Read read) const {
        const PlistValue* value = dict.find(QLatin1String(key));
        if (!value) throw DecodingError(key, "the required key is missing", at, QStringLiteral("dict"));
        return readValue(key, *value, read);
    }

    template <class Read> auto optional(const char* key, Read read) const {
        using Result = std::decay_t<std::invoke_result_t<Read, const PlistValue&>>;
        const PlistValue* value = dict.find(QLatin1String(key));
        return value ? std::optional<Result>(readValue(key, *value, read)) : std::nullopt;
    }

    // Runs read with failures reported under the given path component.
    template <class Read> static auto readValue(const std::string& key, const PlistValue& value, Read read) {
        try {
            return std::decay_t<std::invoke_result_t<Read, const PlistValue&>>(std::invoke(read, value));
        } catch (const DecodingError& error) {
            throw DecodingError(key + (error.path.starts_with('[') ? "" : ".") + error.path, error.detail,
                                error.at, error.element);
        } catch (const PlistError& error) {
            throw DecodingError(key, error.what(), value.position(), value.elementName());
        }
    }

private:
    const PlistDict& dict;
    PlistValue::Position at;
};
