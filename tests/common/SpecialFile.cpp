/*
 * Makes a FIFO, a socket node or a character device at a path, and tells what is at one. Each way
 * of making gives 0 on success; otherwise make turns errno into a message. kindAt and name use the
 * same words for these three kinds, so a test can compare them directly.
 */
#include "common/SpecialFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace SpecialFile {

namespace {
// Binding a Unix socket creates its node in the file system, and closing the descriptor leaves the
// node in place.
int makeSocket(const QByteArray& name) {
    sockaddr_un address{};
    // The name must leave room for a closing zero byte, which comes from the zeroed address. On
    // Linux sun_path has 108 bytes, so a name of 107 still fits and one of 108 is refused.
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const int result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
    return result;
}
} // namespace

std::optional<QString> make(const QString& path, Kind kind) {
    const QByteArray name = QFile::encodeName(path);
    const int result = kind == Kind::fifo     ? ::mkfifo(name.constData(), 0600)
                       : kind == Kind::socket ? makeSocket(name)
                                              : ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3));
    if (result == 0) return std::nullopt;
    return QStringLiteral("Could not make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

QString kindAt(const QString& path) {
    struct stat status {};
    // Any failure of lstat counts as missing, even when the cause is a parent folder that may not
    // be searched.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return QStringLiteral("missing");
    if (S_ISLNK(status.st_mode)) return QStringLiteral("link");
    if (S_ISFIFO(status.st_mode)) return QStringLiteral("fifo");
    if (S_ISCHR(status.st_mode)) return QStringLiteral("device");
    if (S_ISDIR(status.st_mode)) return QStringLiteral("folder");
    if (S_ISSOCK(status.st_mode)) return QStringLiteral("socket");
    return S_ISREG(status.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

QString name(Kind kind) {
    return kind == Kind::fifo     ? QStringLiteral("fifo")
           : kind == Kind::socket ? QStringLiteral("socket")
                                  : QStringLiteral("device");
}

} // namespace SpecialFile
