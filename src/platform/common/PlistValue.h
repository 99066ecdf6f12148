#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

class PlistValue;
using PlistArray = std::vector<PlistValue>;

// A dictionary that keeps its keys in insertion order, so that written files follow the record's order.
class PlistDict {
public:
    void insert(QString key, PlistValue value);
    const PlistValue* find(const QString& key) const;
    const std::vector<std::pair<QString, PlistValue>>& items() const { return entries; }

private:
    std::optional<std::size_t> slot(const QString& key) const;
    // Keys are looked up one by one up to this many entries; past it through an index built then, so that
    // a small dictionary costs no more than its entries.
    static constexpr std::size_t indexedFrom = 12;
    std::vector<std::pair<QString, PlistValue>> entries;
    QHash<QString, std::size_t> index;
};

// A value of the wrong kind, a number out of range or input that is not a property list.
class PlistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One property-list value. Integers keep their raw 64 bits; the typed readers decide how to read them.
class PlistValue {
public:
    enum class Kind { boolean, integer, real, string, array, dict, date, other };
    // Where a value read from a file begins (line 0 for a value made otherwise).
    struct Position {
        std::uint32_t line = 0;
        std::uint32_t column = 0;
    };
    // The text of an <integer> that is not a decimal number within 64 bits ("0x10", "010"), kept to say it,
    // with where the file holds it (line 0 for nowhere).
    struct RefusedText {
        QByteArray text;
        qsizetype line = 0;
        qsizetype column = 0;
    };
    struct Integer {
        std::uint64_t bits;
        // Read as unsigned: 2^63 or more, not the negative number of the same bits.
        bool isUnsigned = false;
        // Set for text that is no such integer: it is read only as a real number, and only when it is a
        // decimal one. Shared, so that a value stays small in the long arrays a file may hold.
        std::shared_ptr<const RefusedText> refused = nullptr;
    };
    // Seconds from the first moment of 2001, UTC.
    struct Date {
        double seconds;
    };
    struct Other {};

    template <class B>
    requires std::same_as<B, bool> PlistValue(B value)
        : data(value) {}
    PlistValue(std::int64_t value)
        : data(Integer{static_cast<std::uint64_t>(value)}) {}
    PlistValue(Integer value)
        : data(value) {}
    PlistValue(double value)
        : data(value) {}
    PlistValue(QString value)
        : data(std::move(value)) {}
    PlistValue(PlistArray value)
        : data(std::make_shared<PlistArray>(std::move(value))) {}
    PlistValue(PlistDict value)
        : data(std::make_shared<PlistDict>(std::move(value))) {}
    PlistValue(Date value)
        : data(value) {}
    PlistValue(Other value)
        : data(value) {}

    void place(Position at) { where = at; }
    Position position() const { return where; }
    // The element a value of its kind is written as, for messages.
    QString elementName() const;

    // Largest document we agree to parse; settings files are a few kilobytes.
    static constexpr qsizetype maxInputSize = 4 * 1024 * 1024;
    // Deepest nesting of containers read; libplist recurses through binary ones.
    static constexpr int maxDepth = 64;
    // Most nodes a binary property list may expand to; its objects can be shared, so its size alone
    // does not bound the tree.
    static constexpr std::size_t maxBinaryNodes = 65536;
    // Most bytes of text and data a binary property list may expand to, for the same reason: far beyond
    // any list the program reads.
    static constexpr std::uint64_t maxBinaryBytes = 4 * 1024 * 1024;

    static PlistValue fromXml(const QByteArray& xml);
    // An XML or a binary property list, told apart by the binary format's header.
    static PlistValue fromData(QByteArrayView data);
    QByteArray toXml() const;

    Kind kind() const;
    bool toBool() const;
    std::int64_t toInt64() const;
    std::uint64_t toUInt64() const;
    // An integer as it was read: its bits and whether it was written as unsigned.
    Integer toInteger() const;
    double toDouble() const;
    Date toDate() const;
    // References into the value: not offered on temporaries, which would leave them dangling.
    const QString& toString() const&;
    const PlistArray& toArray() const&;
    const PlistDict& toDict() const&;
    const QString& toString() const&& = delete;
    const PlistArray& toArray() const&& = delete;
    const PlistDict& toDict() const&& = delete;

    static QString kindName(Kind kind);

private:
    [[noreturn]] void wrongKind(Kind expected) const;
    [[noreturn]] static void refusedInteger(const Integer& integer);
    static double decimalReal(const Integer& integer);
    std::variant<bool, Integer, double, QString, std::shared_ptr<PlistArray>, std::shared_ptr<PlistDict>,
                 Date, Other>
        data;
    Position where;
};
