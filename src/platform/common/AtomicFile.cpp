#include "platform/common/AtomicFile.h"

#include "platform/common/SettingsFolder.h"
#include "platform/common/WriteTarget.h"

#include <QFileInfo>
#include <QSaveFile>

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
