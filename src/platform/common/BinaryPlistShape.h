#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Checks the object table of a binary property list before libplist expands it into a tree. libplist
// copies an object once for every reference to it and recurses without a limit, so a file of a few
// hundred bytes could otherwise describe a tree of millions of nodes, of gigabytes of copied text, or one
// nested deeper than the stack.
class BinaryPlistShape {
public:
    static bool isBinary(QByteArrayView data);
    struct Limits {
        int depth;
        std::size_t nodes;
        // Bytes of text and data in the expanded tree, as libplist holds them.
        std::uint64_t bytes;
    };
    // True when the header, trailer, offset table and references are consistent and the expanded tree
    // stays within the limits.
    static bool withinLimits(QByteArrayView data, const Limits& limits);
    // The elements of a root array of dates, as seconds from the first moment of 2001 (UTC), at their full
    // range (libplist cuts dates to 32-bit seconds); none when the data holds anything else or more than
    // maxDates elements.
    static std::optional<std::vector<double>> rootDates(QByteArrayView data, std::size_t maxDates);
};
