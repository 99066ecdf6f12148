#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <optional>
#include <vector>

// Checks the object table of a binary property list before libplist expands it into a tree. libplist
// copies an object once for every reference to it and recurses without a limit, so a file of a few
// hundred bytes could otherwise describe a tree of millions of nodes or one nested deeper than the stack.
class BinaryPlistShape {
public:
    static bool isBinary(QByteArrayView data);
    // True when the header, trailer, offset table and references are consistent and the expanded tree
    // has at most maxNodes nodes, none deeper than maxDepth.
    static bool withinLimits(QByteArrayView data, int maxDepth, std::size_t maxNodes);
    // The elements of a root array of dates, as seconds from the first moment of 2001 (UTC), at their full
    // range (libplist cuts dates to 32-bit seconds); none when the data holds anything else or more than
    // maxDates elements.
    static std::optional<std::vector<double>> rootDates(QByteArrayView data, std::size_t maxDates);
};
