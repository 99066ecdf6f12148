/*
 * Judges a binary property list from its raw bytes: the trailer gives the layout, the offset table
 * turns an object's index into a position, and the marker byte there gives type and count.
 * readLayout has to succeed first, because the later reads rely on its checked numbers. Objects
 * may lie only between the header and the offset table, so the table's start bounds each object
 * read. withinLimits follows the references from the root and keeps running totals; rootDates
 * takes one step of that walk and decodes the elements.
 */
#include "platform/common/BinaryPlistShape.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

// The caller has to make sure that size is at most 8 and that so many bytes exist at the position.
// The bytes 0x01 0x2C give 300.
std::uint64_t readBigEndian(QByteArrayView data, std::uint64_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | std::uint8_t(data[qsizetype(at) + i]);
    return value;
}

// The trailer's description of the object table, checked against the size of the data.
struct Layout {
    QByteArrayView data;
    int offsetSize = 0;
    int refSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t root = 0;
    std::uint64_t tableOffset = 0;
};

std::optional<Layout> readLayout(QByteArrayView data) {
    if (data.size() < headerSize + trailerSize) return std::nullopt;
    const std::uint64_t trailer = std::uint64_t(data.size() - trailerSize);
    Layout layout{data,
                  std::uint8_t(data[qsizetype(trailer) + 6]),
                  std::uint8_t(data[qsizetype(trailer) + 7]),
                  readBigEndian(data, trailer + 8, 8),
                  readBigEndian(data, trailer + 16, 8),
                  readBigEndian(data, trailer + 24, 8)};
    // Has to come before the table check, which divides by the offset size.
    const bool sizesValid =
        layout.offsetSize >= 1 && layout.offsetSize <= 8 && layout.refSize >= 1 && layout.refSize <= 8;
    if (!sizesValid) return std::nullopt;
    // The table's start has to be below the trailer before the subtraction, which would wrap
    // otherwise. Dividing the room keeps a huge count from wrapping a product: 10 bytes of table
    // with 2-byte offsets allow 5 objects.
    const bool tableValid =
        layout.tableOffset >= std::uint64_t(headerSize) && layout.tableOffset < trailer &&
        layout.objectCount >= 1 && layout.root < layout.objectCount &&
        layout.objectCount <= (trailer - layout.tableOffset) / std::uint64_t(layout.offsetSize);
    if (!tableValid) return std::nullopt;
    return layout;
}

std::optional<std::uint64_t> objectOffset(const Layout& layout, std::uint64_t index) {
    // The index has to be below objectCount; readLayout's check then keeps this entry before the
    // trailer.
    const std::uint64_t at = layout.tableOffset + index * std::uint64_t(layout.offsetSize);
    const std::uint64_t offset = readBigEndian(layout.data, at, layout.offsetSize);
    if (offset < std::uint64_t(headerSize) || offset >= layout.tableOffset) return std::nullopt;
    return offset;
}

// The count of a container or string: in the marker's low nibble, or in an integer object that follows it.
std::optional<std::pair<std::uint64_t, std::uint64_t>> containerCount(const Layout& layout,
                                                                      std::uint64_t at) {
    // Marker 0xA3 means three entries from the next byte on. In 0xAF 0x10 0x14 the nibble is full,
    // so the integer object is read: one byte, a count of 20, entries from at + 3. Either way the
    // start returned is at most tableOffset, so callers can subtract it.
    const std::uint64_t nibble = std::uint8_t(layout.data[qsizetype(at)]) & 0x0F;
    if (nibble != 0x0F) return std::pair{nibble, at + 1};
    if (at + 1 >= layout.tableOffset) return std::nullopt;
    const std::uint8_t marker = std::uint8_t(layout.data[qsizetype(at) + 1]);
    const int size = 1 << (marker & 0x0F);
    if ((marker >> 4) != 0x1 || size > 8 || at + 2 + std::uint64_t(size) > layout.tableOffset)
        return std::nullopt;
    return std::pair{readBigEndian(layout.data, at + 2, size), at + 2 + std::uint64_t(size)};
}

// libplist asserts on a UTF-16 string holding a NUL character when it is read back.
bool isSoundUnicode(const Layout& layout, std::uint64_t at) {
    const auto count = containerCount(layout, at);
    if (!count) return false;
    const auto [units, start] = *count;
    if (units > (layout.tableOffset - start) / 2) return false;
    for (std::uint64_t i = 0; i < units; ++i) {
        if (readBigEndian(layout.data, start + 2 * i, 2) == 0) return false;
    }
    return true;
}

// The bytes libplist copies for a string or data object: a UTF-16 unit may take three in UTF-8.
std::uint64_t copiedBytes(const Layout& layout, std::uint64_t at, int type) {
    if (type != 0x4 && type != 0x5 && type != 0x6) return 0;
    const auto count = containerCount(layout, at);
    if (!count) return 0;
    // The cap keeps a claimed count near 2^64 from wrapping when tripled, which would make a huge
    // object look small.
    return std::min(count->first, layout.tableOffset) * (type == 0x6 ? 3 : 1);
}

// Appends the objects an object refers to and adds the bytes it copies; false when the object does not fit
// the table or holds what libplist cannot read back.
bool appendChildren(const Layout& layout, std::uint64_t index, std::vector<std::uint64_t>& children,
                    std::uint64_t& bytes) {
    const auto offset = objectOffset(layout, index);
    if (!offset) return false;
    const int type = std::uint8_t(layout.data[qsizetype(*offset)]) >> 4;
    bytes += copiedBytes(layout, *offset, type);
    if (type == 0x6) return isSoundUnicode(layout, *offset);
    const bool isDict = type == 0xD;
    if (type != 0xA && type != 0xC && !isDict) return true;
    const auto count = containerCount(layout, *offset);
    if (!count) return false;
    const auto [entries, start] = *count;
    const std::uint64_t room = (layout.tableOffset - start) / std::uint64_t(layout.refSize);
    // A dictionary entry takes two references, key and value: 12 bytes of 2-byte references hold 6
    // array elements but only 3 dictionary entries. This also bounds the reserve below by the size
    // of the data.
    if (entries > room / (isDict ? 2 : 1)) return false;
    const std::uint64_t refs = entries * (isDict ? 2 : 1);
    children.reserve(children.size() + refs);
    for (std::uint64_t i = 0; i < refs; ++i) {
        const std::uint64_t ref =
            readBigEndian(layout.data, start + i * std::uint64_t(layout.refSize), layout.refSize);
        if (ref >= layout.objectCount) return false;
        children.push_back(ref);
    }
    return true;
}

// An object with a bad offset counts as no container, so withinLimits hands it straight to
// appendChildren, which refuses it.
bool isContainer(const Layout& layout, std::uint64_t index) {
    const auto offset = objectOffset(layout, index);
    const int type = offset ? std::uint8_t(layout.data[qsizetype(*offset)]) >> 4 : 0;
    return type == 0xA || type == 0xC || type == 0xD;
}

} // namespace

bool BinaryPlistShape::isBinary(QByteArrayView data) {
    return data.startsWith("bplist00");
}

bool BinaryPlistShape::withinLimits(QByteArrayView data, const Limits& limits) {
    if (!isBinary(data)) return false;
    const auto layout = readLayout(data);
    if (!layout) return false;
    // Walks the tree libplist would build, one node per reference, without recursion. Only containers wait
    // their turn, so that a long array of scalars costs no list of its own.
    std::vector<std::pair<std::uint64_t, int>> pending{{layout->root, 0}};
    std::vector<std::uint64_t> children;
    std::vector<std::uint64_t> none;
    // Starts with the root; each reference adds one, even to an object already seen. A root array
    // naming one array of ten numbers twice makes 1 + 2 + 20 = 23 nodes.
    std::size_t nodes = 1;
    std::uint64_t bytes = 0;
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        children.clear();
        if (!appendChildren(*layout, index, children, bytes) || bytes > limits.bytes) return false;
        // No visited set is kept: a cycle of references goes one level deeper on each lap until a
        // limit refuses it. An empty container at the depth limit still passes.
        if (!children.empty() && depth + 1 > limits.depth) return false;
        nodes += children.size();
        if (nodes > limits.nodes) return false;
        // Scalars go through appendChildren for its checks and byte count alone; they add no
        // references, so none stays empty.
        for (const std::uint64_t child : children) {
            if (isContainer(*layout, child))
                pending.emplace_back(child, depth + 1);
            else if (!appendChildren(*layout, child, none, bytes) || bytes > limits.bytes)
                return false;
        }
    }
    return true;
}

std::optional<std::vector<double>> BinaryPlistShape::rootDates(QByteArrayView data, std::size_t maxDates) {
    if (!isBinary(data)) return std::nullopt;
    const auto layout = readLayout(data);
    if (!layout) return std::nullopt;
    std::vector<std::uint64_t> elements;
    std::uint64_t bytes = 0;
    const auto root = objectOffset(*layout, layout->root);
    if (!root || std::uint8_t(data[qsizetype(*root)]) >> 4 != 0xA ||
        !appendChildren(*layout, layout->root, elements, bytes) || elements.size() > maxDates)
        return std::nullopt;
    constexpr std::uint8_t dateMarker = 0x33;
    std::vector<double> dates;
    // Keeps the array's order; an empty array gives an empty list, not nullopt. A date is its
    // marker and an eight-byte big-endian double, so nine bytes have to fit before the table.
    for (const std::uint64_t element : elements) {
        const auto at = objectOffset(*layout, element);
        if (!at || std::uint8_t(data[qsizetype(*at)]) != dateMarker || *at + 9 > layout->tableOffset)
            return std::nullopt;
        dates.push_back(std::bit_cast<double>(readBigEndian(data, *at + 1, 8)));
    }
    return dates;
}
