/*
 * Clears the temporary files and directories that interrupted writes left beside a file. A
 * directory goes only when its name, owner, mode and whole contents match what such a write makes;
 * anything else stays, and no failure is reported. Checks and removals work relative to open
 * directory descriptors, so a path renamed meanwhile does not redirect them.
 */
#include "platform/common/ConfScratch.h"

#include "platform/common/AtomicFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Permissions of 0 accept any mode; otherwise the setuid, setgid and sticky bits have to match
// too.
bool ownedWithMode(const struct stat& status, mode_t type, mode_t permissions) {
    return (status.st_mode & S_IFMT) == type && status.st_uid == ::geteuid() &&
           (permissions == 0 || (status.st_mode & 07777) == permissions);
}

// The names inside, when every entry is a regular file of ours named after the file; none otherwise.
std::optional<QList<QByteArray>> removableEntries(int folder, const QByteArray& fileName) {
    // fdopendir takes over its descriptor and closedir closes it, so a duplicate is listed and the
    // caller's stays usable for unlinkat.
    const int listingFd = ::dup(folder);
    if (listingFd < 0) return std::nullopt;
    DIR* listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return std::nullopt;
    }
    QList<QByteArray> names;
    bool removable = true;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        struct stat status {};
        // One entry that fails spoils the whole directory. A symbolic link is judged as itself and
        // so is no regular file.
        removable = removable && name.startsWith(fileName) &&
                    ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    ownedWithMode(status, S_IFREG, 0);
        names.append(name);
    }
    ::closedir(listing);
    return removable ? std::optional(names) : std::nullopt;
}

void removeScratch(int parent, const QByteArray& name, const QByteArray& fileName) {
    const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    struct stat status {};
    const auto entries = ::fstat(folder, &status) == 0 && ownedWithMode(status, S_IFDIR, 0700)
                             ? removableEntries(folder, fileName)
                             : std::nullopt;
    // An empty list still removes the directory, unlike nullopt. If an entry remains or appeared
    // since the listing, AT_REMOVEDIR fails and the directory stays.
    if (entries) {
        for (const QByteArray& entry : *entries)
            ::unlinkat(folder, entry.constData(), 0);
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    }
    ::close(folder);
}

} // namespace

void ConfScratch::removeLeftovers(const QString& path) {
    AtomicFile::removeLeftovers(path);
    const QFileInfo file(path);
    const QString prefix = QLatin1Char('.') + file.fileName() + QLatin1Char('-');
    const QStringList names =
        QDir(file.absolutePath())
            .entryList({prefix + QLatin1Char('*')},
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (names.isEmpty()) return;
    const int parent =
        ::open(QFile::encodeName(file.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    // The wildcard also lists names such as ".app.conf-old" for app.conf; only a six-character
    // ending like ".app.conf-a1B2c3" goes on.
    for (const QString& name : names)
        // QTemporaryDir's "-XXXXXX": six letters or digits.
        if (AtomicFile::isScratchName(name, prefix))
            removeScratch(parent, QFile::encodeName(name), QFile::encodeName(file.fileName()));
    ::close(parent);
}
