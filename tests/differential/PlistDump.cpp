// Reads each file named on standard input (one path a line) with the program's property-list reader and
// prints one line for each: "refused: " and why, or "read " and the value in the form plist-differential.py
// prints Python's reading in.
#include "platform/common/PlistValue.h"

#include <QByteArray>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string hex(const QString& text) {
    return text.toUtf8().toHex().toStdString();
}

std::string real(double value) {
    if (std::isnan(value)) return "nan";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string dump(const PlistValue& value) {
    switch (value.kind()) {
    case PlistValue::Kind::boolean:
        return value.toBool() ? "true" : "false";
    case PlistValue::Kind::integer: {
        try {
            const PlistValue::Integer integer = value.toInteger();
            return "i:" + (integer.isUnsigned ? std::to_string(integer.bits)
                                              : std::to_string(static_cast<long long>(integer.bits)));
        } catch (const PlistError&) {
            // Refused where it is used: any integer Python reads there matches.
            return "i?";
        }
    }
    case PlistValue::Kind::real:
        return "r:" + real(value.toDouble());
    case PlistValue::Kind::string:
        return "s:" + hex(value.toString());
    case PlistValue::Kind::date:
        return "d:" + real(value.toDate().seconds);
    case PlistValue::Kind::other:
        return "data";
    case PlistValue::Kind::array: {
        std::string out = "[";
        for (const PlistValue& item : value.toArray())
            out += dump(item) + ",";
        return out + "]";
    }
    case PlistValue::Kind::dict: {
        std::string out = "{";
        for (const auto& [key, item] : value.toDict().items())
            out += hex(key) + "=" + dump(item) + ",";
        return out + "}";
    }
    }
    return "?";
}

} // namespace

int main() {
    std::string path;
    while (std::getline(std::cin, path)) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            std::cout << "unopened\n";
            continue;
        }
        try {
            const std::string read = dump(PlistValue::fromXml(file.readAll()));
            std::cout << "read " << read << '\n';
        } catch (const PlistError& error) {
            std::cout << "refused: " << error.what() << '\n';
        }
        std::cout.flush();
    }
}
