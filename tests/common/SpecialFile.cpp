#include "common/SpecialFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace SpecialFile {

std::optional<QString> make(const QString& path, Kind kind) {
    const QByteArray name = QFile::encodeName(path);
    const int result = kind == Kind::fifo ? ::mkfifo(name.constData(), 0600)
                                          : ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3));
    if (result == 0) return std::nullopt;
    return QStringLiteral("Could not make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

QString kindAt(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return QStringLiteral("missing");
    if (S_ISLNK(status.st_mode)) return QStringLiteral("link");
    if (S_ISFIFO(status.st_mode)) return QStringLiteral("fifo");
    if (S_ISCHR(status.st_mode)) return QStringLiteral("device");
    if (S_ISDIR(status.st_mode)) return QStringLiteral("folder");
    return S_ISREG(status.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

QString name(Kind kind) {
    return kind == Kind::fifo ? QStringLiteral("fifo") : QStringLiteral("device");
}

} // namespace SpecialFile
