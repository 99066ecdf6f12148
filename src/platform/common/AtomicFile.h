#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Replacing a file so that it holds either its old bytes or all the new ones, whatever happens meanwhile
// (a kill, a full disk).
class AtomicFile {
public:
    // Writes the bytes to a temporary file beside it, checks that every byte reached the disk, and renames
    // it over the file; its folder is made when missing. Why not (one sentence with the system's reason),
    // when the old file stays: also where WriteTarget refuses the path.
    static std::optional<QString> write(const QString& path, const QByteArray& bytes);
    // Removes the temporary files that writes killed before their rename left beside the file: regular
    // files of this user named "<name>.XXXXXX", as write() names them; a link of such a name is left alone.
    // Only for a start, when no write of this program is under way.
    static void removeLeftovers(const QString& path);
    // Whether a name is the prefix followed by six ASCII letters or digits, as temporary names are made.
    static bool isScratchName(const QString& name, const QString& prefix);
};
