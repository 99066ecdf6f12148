/*
 * Judges a path by what is there at the moment of the call. A stat that fails or finds the wanted
 * kind gives no refusal; anything else is named in the sentence returned.
 */
#include "platform/common/WriteTarget.h"

#include <QFile>
#include <sys/stat.h>

namespace {
QString fileKindName(mode_t mode) {
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    // Reached only when a socket was wanted, since a regular file is no refusal for Kind::file.
    if (S_ISREG(mode)) return QStringLiteral("a regular file");
    return QStringLiteral("something other than a file");
}

bool isExpected(mode_t mode, WriteTarget::Kind kind) {
    return kind == WriteTarget::Kind::file ? S_ISREG(mode) : S_ISSOCK(mode);
}
} // namespace

std::optional<QString> WriteTarget::refusal(const QString& path, Kind kind) {
    const QByteArray name = QFile::encodeName(path);
    struct stat target {};
    // Nothing there (or a link to nothing) is a file still to be made; other failures are the write's own.
    if (::stat(name.constData(), &target) != 0 || isExpected(target.st_mode, kind)) return std::nullopt;
    struct stat entry {};
    // stat followed the link, so lstat is needed to see the entry itself. It changes only the
    // wording: a link to a device is refused as "a link to a device", the device itself as "a
    // device".
    const bool linked = ::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode);
    const QString found = fileKindName(target.st_mode);
    if (kind == Kind::socket)
        return QStringLiteral("It is %1%2, not a socket.")
            .arg(linked ? QStringLiteral("a link to ") : QString(), found);
    if (linked)
        return QStringLiteral(
                   "It is a link to %1, not to a regular file, and Quillmere writes only regular files.")
            .arg(found);
    return QStringLiteral("It is %1, not a regular file, and Quillmere writes only regular files.")
        .arg(found);
}
