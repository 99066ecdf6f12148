#include "timers/StoreCopy.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileVersion = StoreCopy::FileVersion;
using StoreVersion = StoreCopy::StoreVersion;
using Status = StoreCopy::Status;

// The main file, its write-ahead log and its rollback journal, as SQLite names them.
constexpr std::array<const char*, 3> suffixes = {"", "-wal", "-journal"};
// The names a copy's folder holds: the copied files and the wal-index SQLite makes beside a WAL copy.
constexpr std::array<const char*, 4> copyNames = {"store.sqlite", "store.sqlite-wal", "store.sqlite-journal",
                                                  "store.sqlite-shm"};
constexpr const char* folderPrefix = "quillmere-timers-";
// A copy of more than a mebibyte is followed by a pause of a few seconds, or of twenty times as long as it
// took when that is longer, so that a store that keeps changing is copied at most every few seconds and
// for at most a twentieth of the time, however large it is. A smaller one costs little even at every poll,
// and is made again as soon as the store changed.
constexpr std::chrono::seconds shortestPause{3};
constexpr int pauseFactor = 20;
constexpr std::size_t pausedFrom = 1 << 20;
constexpr std::size_t chunkSize = 1 << 20;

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

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Without O_NONBLOCK, opening a FIFO put there since it was looked at would wait for a writer. The copy's
// messages name the temporary folder, not the copy's own folder, whose name changes at every try.
Status copyFile(const QString& from, const FileVersion& expected, int folder, const char* to,
                const std::atomic<bool>& cancelled, std::size_t& copiedBytes, QString& problem) {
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
    const auto cannot = [&problem](const char* what) {
        const int error = errno;
        problem = QStringLiteral("its copy cannot be %1 in %2: %3")
                      .arg(QLatin1String(what), StoreCopy::temporaryFolder(), systemReason(error));
        return Status::failed;
    };
    const Descriptor target(::openat(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (target.get() < 0) return cannot("made");
    std::unique_ptr<char[]> buffer(new char[chunkSize]);
    while (!cancelled) {
        const ssize_t count = ::read(source.get(), buffer.get(), chunkSize);
        if (count == 0) return Status::renewed;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            problem = systemReason(errno);
            return Status::failed;
        }
        if (!writeAll(target.get(), buffer.get(), std::size_t(count))) return cannot("written");
        copiedBytes += std::size_t(count);
    }
    return Status::cancelled;
}

// What mkdtemp puts after the prefix: six letters or digits.
bool isCopyFolderName(const char* name) {
    const std::size_t prefix = std::strlen(folderPrefix);
    return std::strncmp(name, folderPrefix, prefix) == 0 && std::strlen(name) == prefix + 6 &&
           std::all_of(name + prefix, name + prefix + 6,
                       [](char c) { return std::isalnum((unsigned char)c); });
}

bool isCopyName(const char* name) {
    return std::any_of(copyNames.cbegin(), copyNames.cend(),
                       [name](const char* own) { return std::strcmp(name, own) == 0; });
}

// The names in a folder, "." and ".." left out.
QList<QByteArray> entryNames(int folder) {
    QList<QByteArray> names;
    const int listingFd = ::dup(folder);
    DIR* listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (!listing) {
        if (listingFd >= 0) ::close(listingFd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(entry->d_name);
    ::closedir(listing);
    return names;
}

// Whether each entry is one of a copy's files and a regular file.
bool holdsOnlyCopyFiles(int folder, const QList<QByteArray>& names) {
    return std::all_of(names.cbegin(), names.cend(), [folder](const QByteArray& name) {
        struct stat status {};
        return isCopyName(name.constData()) &&
               ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(status.st_mode);
    });
}

// A folder of ours (not a link, this user's, mode 0700) that no running copy holds locked, holding nothing
// but a copy's files. Links inside are never followed, so nothing outside it is removed.
void removeLeftover(int parent, const char* name) {
    const Descriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (folder.get() < 0 || ::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid() ||
        (status.st_mode & 07777) != 0700 || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    const QList<QByteArray> files = entryNames(folder.get());
    if (!holdsOnlyCopyFiles(folder.get(), files)) return;
    for (const QByteArray& file : files)
        ::unlinkat(folder.get(), file.constData(), 0);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

StoreCopy::StoreCopy(SteadyClock clock)
    : clock(std::move(clock)) {}

StoreCopy::~StoreCopy() {
    discard();
}

std::chrono::nanoseconds StoreCopy::steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

// A copy in "/" or in a folder that is not there would fail at every poll, or land where it does not belong.
QString StoreCopy::temporaryFolder() {
    const QByteArray raw = qgetenv("TMPDIR");
    const QString name = QFile::decodeName(raw);
    struct stat status {};
    if (raw.startsWith('/') && QFile::encodeName(name) == raw && ::stat(raw.constData(), &status) == 0 &&
        S_ISDIR(status.st_mode) && ::access(raw.constData(), W_OK | X_OK) == 0)
        return QDir::cleanPath(name);
    return QStringLiteral("/tmp");
}

void StoreCopy::removeLeftovers() {
    const Descriptor parent(
        ::open(QFile::encodeName(temporaryFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0) return;
    for (const QByteArray& name : entryNames(parent.get()))
        if (isCopyFolderName(name.constData())) removeLeftover(parent.get(), name.constData());
}

Status StoreCopy::check(const QString& storePath, QString& problem) const {
    const std::optional<StoreVersion> version = versionAt(storePath, problem);
    if (!version) return Status::failed;
    return copied == version ? Status::current : Status::stale;
}

bool StoreCopy::due() const {
    return !nextCopy || clock() >= *nextCopy;
}

// The store is copied between two looks at it; a copy during which any of its files changed could mix
// two states of the store, and is dropped until the next poll after the pause.
Status StoreCopy::renew(const QString& storePath, const std::atomic<bool>& cancelled, QString& problem) {
    copied.reset();
    removeFiles();
    if (!ensureFolder(problem)) return Status::failed;
    const std::optional<StoreVersion> before = versionAt(storePath, problem);
    if (!before) return Status::failed;
    const std::chrono::nanoseconds start = clock();
    std::size_t copiedBytes = 0;
    const Status status = copyOnce(storePath, *before, cancelled, copiedBytes, problem);
    const std::chrono::nanoseconds took = clock() - start;
    nextCopy =
        copiedBytes > pausedFrom
            ? std::optional(start + std::max<std::chrono::nanoseconds>(shortestPause, took * pauseFactor))
            : std::nullopt;
    if (status == Status::renewed && versionAt(storePath, problem) == before) {
        copied = before;
        return status;
    }
    removeFiles();
    return status == Status::renewed ? Status::changing : status;
}

Status StoreCopy::copyOnce(const QString& storePath, const StoreVersion& version,
                           const std::atomic<bool>& cancelled, std::size_t& copiedBytes, QString& problem) {
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        if (!version[i]) continue;
        const Status status = copyFile(storePath + QLatin1String(suffixes[i]), *version[i], folderFd,
                                       copyNames[i], cancelled, copiedBytes, problem);
        if (status != Status::renewed) return status;
    }
    return Status::renewed;
}

QString StoreCopy::databasePath() const {
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(copyNames[0]);
}

bool StoreCopy::ensureFolder(QString& problem) {
    if (folderFd >= 0) return true;
    const QString parent = temporaryFolder();
    QByteArray name = QFile::encodeName(parent + QLatin1Char('/') + QLatin1String(folderPrefix)) + "XXXXXX";
    if (!::mkdtemp(name.data())) {
        problem = QStringLiteral("its copy cannot be made in %1: %2").arg(parent, systemReason(errno));
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        problem = QStringLiteral("its copy cannot be made in %1: %2").arg(parent, systemReason(errno));
        if (fd >= 0) ::close(fd);
        ::rmdir(name.constData());
        return false;
    }
    folder = QFile::decodeName(name);
    folderFd = fd;
    return true;
}

void StoreCopy::removeFiles() const {
    if (folderFd < 0) return;
    for (const char* name : copyNames)
        ::unlinkat(folderFd, name, 0);
}

void StoreCopy::discard() {
    copied.reset();
    if (folderFd < 0) return;
    removeFiles();
    ::rmdir(QFile::encodeName(folder).constData());
    ::close(folderFd);
    folderFd = -1;
    folder.clear();
}
