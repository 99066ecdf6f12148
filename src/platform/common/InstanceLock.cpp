#include "platform/common/InstanceLock.h"

#include "platform/common/WriteTarget.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int openFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// A holder that lets the lock go removes its file; after that many tries in a row, something else is at play.
constexpr int attempts = 3;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
}

QByteArray holderText() {
    return QByteArray::number(::getpid()) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

bool isSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why an open file at the lock's path is not one of ours to write, or none.
std::optional<QString> foreignFile(const struct stat& opened) {
    if (!S_ISREG(opened.st_mode)) return QStringLiteral("It is not a regular file.");
    if (opened.st_uid != ::getuid())
        return QStringLiteral(
            "It belongs to another user, and Quillmere writes only a lock file of its own.");
    if (opened.st_nlink != 1)
        return QStringLiteral(
            "It is a hard link to a file elsewhere, and Quillmere writes only a lock file of "
            "its own.");
    return std::nullopt;
}
} // namespace

InstanceLock::InstanceLock(QString path)
    : path(std::move(path)) {}

InstanceLock::~InstanceLock() {
    release();
}

// Only the file still there and open here is removed: a link or another file put in its place is left alone.
void InstanceLock::release() {
    if (descriptor < 0) return;
    const QByteArray name = QFile::encodeName(path);
    struct stat held {};
    struct stat entry {};
    if (::fstat(descriptor, &held) == 0 && ::lstat(name.constData(), &entry) == 0 && S_ISREG(entry.st_mode) &&
        isSameFile(held, entry))
        ::unlink(name.constData());
    ::close(descriptor);
    descriptor = -1;
}

// A file this take made, or whose lock it holds, goes with the refusal: a run without the lock leaves none.
InstanceLock::Outcome InstanceLock::refuse(QString reason, bool removeFile) {
    if (removeFile) release();
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
    why = std::move(reason);
    return Outcome::refused;
}

// A new file is made only where nothing is; a link there (dangling or not) is never followed. Not blocking
// even if a FIFO took the file's place since it was looked at; what was opened is checked.
int InstanceLock::openFile(bool& made) const {
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 1;; ++attempt) {
        const int created = ::open(name.constData(), openFlags | O_CREAT | O_EXCL, 0600);
        made = created >= 0;
        if (made || errno != EEXIST) return created;
        const int found = ::open(name.constData(), openFlags);
        // Removed by a holder letting it go between the two: made afresh.
        if (found >= 0 || errno != ENOENT || attempt == attempts) return found;
    }
}

InstanceLock::Outcome InstanceLock::take() {
    if (descriptor >= 0) return Outcome::held;
    if (auto refusal = WriteTarget::refusal(path)) return refuse(std::move(*refusal));
    for (int attempt = 0; attempt < attempts; ++attempt) {
        bool made = false;
        descriptor = openFile(made);
        if (descriptor < 0 && errno == ELOOP)
            return refuse(QStringLiteral(
                "It is a link, not a regular file, and Quillmere writes only a lock file of its own."));
        if (descriptor < 0) return refuse(systemError());
        struct stat opened {};
        if (::fstat(descriptor, &opened) != 0) return refuse(systemError(), made);
        if (auto foreign = foreignFile(opened)) return refuse(std::move(*foreign));
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) return refuse(systemError(), made);
            ::close(descriptor);
            descriptor = -1;
            return Outcome::heldElsewhere;
        }
        // A holder removes its file before it lets the lock go: a lock on a file no longer there is no lock.
        struct stat entry {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !isSameFile(opened, entry)) {
            ::close(descriptor);
            descriptor = -1;
            continue;
        }
        const QByteArray text = holderText();
        // A full disk takes the file but not its text.
        if (::ftruncate(descriptor, 0) != 0 ||
            ::write(descriptor, text.constData(), size_t(text.size())) != text.size())
            return refuse(systemError(), true);
        return Outcome::held;
    }
    return refuse(QStringLiteral("It was replaced again and again while Quillmere took it."));
}
