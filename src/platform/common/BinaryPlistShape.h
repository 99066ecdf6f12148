#pragma once

#include <QByteArrayView>
#include <cstddef>

// Checks the object table of a binary property list before libplist expands it into a tree. libplist
// copies an object once for every reference to it and recurses without a limit, so a file of a few
// hundred bytes could otherwise describe a tree of millions of nodes or one nested deeper than the stack.
class BinaryPlistShape {
public:
    static bool isBinary(QByteArrayView data);
    // True when the header, trailer, offset table and references are consistent and the expanded tree
    // has at most maxNodes nodes, none deeper than maxDepth.
    static bool withinLimits(QByteArrayView data, int maxDepth, std::size_t maxNodes);
};
