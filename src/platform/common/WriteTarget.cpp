#include "platform/common/WriteTarget.h"

#include <QFile>
#include <sys/stat.h>

namespace {
QString fileKindName(mode_t mode) {
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("something other than a file");
}
} // namespace

std::optional<QString> WriteTarget::refusal(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat target {};
    // Nothing there (or a link to nothing) is a file still to be made; other failures are the write's own.
    if (::stat(name.constData(), &target) != 0 || S_ISREG(target.st_mode)) return std::nullopt;
    struct stat entry {};
    const bool linked = ::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode);
    if (linked)
        return QStringLiteral(
                   "It is a link to %1, not to a regular file, and Quillmere writes only regular files.")
            .arg(fileKindName(target.st_mode));
    return QStringLiteral("It is %1, not a regular file, and Quillmere writes only regular files.")
        .arg(fileKindName(target.st_mode));
}
