#include "timers/StoreCopy.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileVersion = StoreCopy::FileVersion;
using StoreVersion = StoreCopy::StoreVersion;
using Status = StoreCopy::Status;

// The main file, its write-ahead log and its rollback journal, as SQLite names them.
constexpr std::array<const char*, 3> suffixes = {"", "-wal", "-journal"};
// The wal-index SQLite makes beside the copy of a WAL store.
constexpr const char* indexSuffix = "-shm";
constexpr const char* copyName = "/store.sqlite";
// A store still written at every try is left for the next poll.
constexpr int copyTries = 3;
constexpr qsizetype chunkSize = 1 << 20;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString kindName(mode_t mode) {
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("something other than a file");
}

FileVersion versionOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size,
            status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec};
}

// A link is followed; only a regular file at its end is the store.
std::optional<FileVersion> mainVersion(const QByteArray& name, QString& problem) {
    struct stat target {};
    if (::stat(name.constData(), &target) != 0) {
        problem = systemReason(errno);
        return std::nullopt;
    }
    if (S_ISREG(target.st_mode)) return versionOf(target);
    struct stat entry {};
    const bool linked = ::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode);
    problem = linked
                  ? QStringLiteral("it is a link to %1, not to a regular file").arg(kindName(target.st_mode))
                  : QStringLiteral("it is %1, not a regular file").arg(kindName(target.st_mode));
    return std::nullopt;
}

// A log or journal that is missing or not a regular file is not the store's: it is never read.
std::optional<FileVersion> sideVersion(const QByteArray& name) {
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return versionOf(status);
}

std::optional<StoreVersion> versionAt(const QString& storePath, QString& problem) {
    const QByteArray name = QFile::encodeName(storePath);
    StoreVersion version;
    version[0] = mainVersion(name, problem);
    if (!version[0]) return std::nullopt;
    for (std::size_t i = 1; i < suffixes.size(); ++i)
        version[i] = sideVersion(name + suffixes[i]);
    return version;
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// Without O_NONBLOCK, opening a FIFO put there since it was looked at would wait for a writer.
Status copyFile(const QString& from, const FileVersion& expected, const QString& to,
                const std::atomic<bool>& cancelled, QString& problem) {
    const Descriptor source(
        ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (source.get() < 0) {
        problem = systemReason(errno);
        return errno == ENOENT ? Status::changing : Status::failed;
    }
    struct stat opened {};
    if (::fstat(source.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != expected.device ||
        opened.st_ino != expected.inode)
        return Status::changing;
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        problem = QStringLiteral("its copy %1 cannot be made: %2").arg(to, target.errorString());
        return Status::failed;
    }
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    while (!cancelled) {
        const ssize_t count = ::read(source.get(), buffer.data(), std::size_t(buffer.size()));
        if (count == 0) return Status::renewed;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            problem = systemReason(errno);
            return Status::failed;
        }
        if (target.write(buffer.constData(), count) != count) {
            problem = QStringLiteral("its copy %1 cannot be written: %2").arg(to, target.errorString());
            return Status::failed;
        }
    }
    return Status::cancelled;
}

} // namespace

StoreCopy::~StoreCopy() {
    discard();
}

Status StoreCopy::check(const QString& storePath, QString& problem) const {
    const std::optional<StoreVersion> version = versionAt(storePath, problem);
    if (!version) return Status::failed;
    return copied == version ? Status::current : Status::stale;
}

// The store is copied between two looks at it; a copy during which any of its files changed could mix
// two states of the store, and is made again.
Status StoreCopy::renew(const QString& storePath, const std::atomic<bool>& cancelled, QString& problem) {
    copied.reset();
    removeFiles();
    if (!ensureFolder(problem)) return Status::failed;
    for (int attempt = 0; attempt < copyTries; ++attempt) {
        const std::optional<StoreVersion> before = versionAt(storePath, problem);
        if (!before) return Status::failed;
        const Status status = copyOnce(storePath, *before, cancelled, problem);
        if (status == Status::renewed && versionAt(storePath, problem) == before) {
            copied = before;
            return status;
        }
        removeFiles();
        if (status == Status::failed || status == Status::cancelled) return status;
    }
    return Status::changing;
}

Status StoreCopy::copyOnce(const QString& storePath, const StoreVersion& version,
                           const std::atomic<bool>& cancelled, QString& problem) {
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        if (!version[i]) continue;
        const Status status = copyFile(storePath + QLatin1String(suffixes[i]), *version[i],
                                       databasePath() + QLatin1String(suffixes[i]), cancelled, problem);
        if (status != Status::renewed) return status;
    }
    return Status::renewed;
}

QString StoreCopy::databasePath() const {
    return folder ? folder->path() + QLatin1String(copyName) : QString();
}

bool StoreCopy::ensureFolder(QString& problem) {
    if (folder) return true;
    auto made =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillmere-timers-XXXXXX"));
    if (!made->isValid()) {
        problem =
            QStringLiteral("its copy cannot be made in %1: %2").arg(QDir::tempPath(), made->errorString());
        return false;
    }
    folder = std::move(made);
    return true;
}

void StoreCopy::removeFiles() const {
    if (!folder) return;
    for (const char* suffix : suffixes)
        QFile::remove(databasePath() + QLatin1String(suffix));
    QFile::remove(databasePath() + QLatin1String(indexSuffix));
}

void StoreCopy::discard() {
    copied.reset();
    folder.reset();
}
