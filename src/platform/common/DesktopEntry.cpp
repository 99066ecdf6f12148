/*
 * Turns the bytes of a desktop entry into a DesktopEntry. parse checks the size, has mainGroupKeys
 * gather the main group's keys into a hash, each stored value passing through unescape, and then
 * picks its fields from that hash. Nothing is kept between calls.
 */
#include "platform/common/DesktopEntry.h"

#include <QByteArray>
#include <QHash>

namespace {

constexpr QByteArrayView mainGroup = "[Desktop Entry]";

QString unescape(QByteArrayView value) {
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A backslash that ends the value has nothing to escape and stays.
        if (c != '\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        switch (const char next = value[++i]) {
        case 's':
            out.append(' ');
            break;
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case 'r':
            out.append('\r');
            break;
        case '\\':
            out.append('\\');
            break;
        default:
            // An unknown escape keeps its backslash: "\;" comes out as the same two characters.
            out.append('\\').append(next);
        }
    }
    return QString::fromUtf8(out);
}

// Keys of the [Desktop Entry] group; the first occurrence of a key counts.
QHash<QByteArray, QString> mainGroupKeys(QByteArrayView contents) {
    QHash<QByteArray, QString> keys;
    bool inMainGroup = false;
    qsizetype start = 0;
    while (start < contents.size()) {
        qsizetype end = contents.indexOf('\n', start);
        if (end < 0) end = contents.size();
        const QByteArrayView line = contents.sliced(start, end - start).trimmed();
        start = end + 1;
        // Another header ends the group, so a Name under "[Other]" is not taken.
        if (line.startsWith('[')) inMainGroup = line == mainGroup;
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || line.startsWith('#') || equals <= 0) continue;
        const QByteArray key = line.first(equals).trimmed().toByteArray();
        // A key such as "Name[de]" is stored under that full name, so it never stands in for
        // "Name".
        if (!keys.contains(key)) keys.insert(key, unescape(line.sliced(equals + 1).trimmed()));
    }
    return keys;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QString& id, const QString& path,
                                                QByteArrayView contents) {
    if (contents.size() > maxFileSize) return std::nullopt;
    const auto keys = mainGroupKeys(contents);
    // Filled by position: the order must match the fields' order in the struct, and swapped
    // strings would still compile.
    DesktopEntry entry{id,
                       keys.value("Name"),
                       keys.value("Icon"),
                       keys.value("StartupWMClass"),
                       path,
                       keys.value("Hidden") == u"true",
                       keys.value("NoDisplay") == u"true",
                       keys.value("Comment")};
    // Must come before the checks below, since a hidden entry may lack a type or name.
    if (entry.hidden) return entry;
    if (keys.value("Type") != u"Application" || entry.name.isEmpty()) return std::nullopt;
    return entry;
}
