/*
 * Converts an XML property list to binary by way of a libplist tree.
 */
#include "common/BinaryPlist.h"

#include <cstdlib>
#include <plist/plist.h>

QByteArray toBinaryPlist(const QByteArray& xml) {
    plist_t tree = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &tree);
    if (!tree) return {};
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(tree, &bytes, &length);
    plist_free(tree);
    // Copies the bytes, so that libplist's buffer can be freed.
    const QByteArray binary(bytes, qsizetype(length));
    std::free(bytes);
    return binary;
}
