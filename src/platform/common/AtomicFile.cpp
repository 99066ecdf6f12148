#include "platform/common/AtomicFile.h"

#include "platform/common/SettingsFolder.h"
#include "platform/common/WriteTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Unbuffered and until every byte is taken: a write that only partly fits (a full disk) leaves no reason,
// while the write after it gives the system's.
bool writeAll(QSaveFile& file, const QByteArray& bytes) {
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) return false;
        done += written;
    }
    return true;
}

} // namespace

std::optional<QString> AtomicFile::write(const QString& path, const QByteArray& bytes) {
    if (auto refusal = WriteTarget::refusal(path)) return refusal;
    if (auto failure = SettingsFolder::make(QFileInfo(path).absolutePath())) return failure;
    QSaveFile file(path);
    // commit() alone can report success after a failed write (a full disk) and rename an empty file
    // over the old one, so every byte is written and checked before it is called.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) &&
                         file.error() == QFileDevice::NoError;
    if (written && file.commit()) return std::nullopt;
    const QString error = file.errorString().simplified();
    file.cancelWriting();
    // Qt's text is the system's reason (or its own) without a full stop; ours are sentences.
    return error.endsWith(QLatin1Char('.')) ? error : error + QLatin1Char('.');
}

void AtomicFile::removeLeftovers(const QString& path) {
    const QFileInfo file(path);
    const QStringList names = QDir(file.absolutePath())
                                  .entryList({file.fileName() + QStringLiteral(".??????")},
                                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    if (names.isEmpty()) return;
    const int folder =
        ::open(QFile::encodeName(file.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    for (const QString& name : names) {
        const QByteArray entry = QFile::encodeName(name);
        struct stat status {};
        if (isScratchName(name, file.fileName() + QLatin1Char('.')) &&
            ::fstatat(folder, entry.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlinkat(folder, entry.constData(), 0);
    }
    ::close(folder);
}

bool AtomicFile::isScratchName(const QString& name, const QString& prefix) {
    return name.size() == prefix.size() + 6 && name.startsWith(prefix) &&
           std::all_of(name.cbegin() + prefix.size(), name.cend(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
}
