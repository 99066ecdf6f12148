#include "platform/common/AtomicFile.h"

#include "platform/common/WriteTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Why a folder cannot be made, in the system's words: what making it once more says, and "Not a
// directory" where something other than a folder is in its place.
QString folderFailure(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) == 0 || errno != EEXIST)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromLocal8Bit(std::strerror(ENOTDIR));
}

// Unbuffered and until every byte is taken: a buffered write that only partly fits (a full disk) leaves no
// reason, while the write after it gives the system's.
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
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Its folder %1 cannot be made: %2.").arg(folder, folderFailure(folder));
    QSaveFile file(path);
    // commit() alone can report success after a failed write (a full disk) and rename an empty file
    // over the old one, so every byte is written and checked before it is called.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) &&
                         file.error() == QFileDevice::NoError;
    if (written && file.commit()) return std::nullopt;
    const QString error = file.errorString().simplified();
    file.cancelWriting();
    return error.endsWith(u'.') ? error : error + u'.';
}
