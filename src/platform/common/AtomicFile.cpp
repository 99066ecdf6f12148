#include "platform/common/AtomicFile.h"

#include "platform/common/SettingsFolder.h"
#include "platform/common/WriteTarget.h"

#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> AtomicFile::write(const QString& path, const QByteArray& bytes) {
    if (auto refusal = WriteTarget::refusal(path)) return refusal;
    if (auto failure = SettingsFolder::make(QFileInfo(path).absolutePath())) return failure;
    QSaveFile file(path);
    // commit() alone can report success after a failed write (a full disk) and rename an empty file
    // over the old one, so the buffered bytes are flushed and checked before it is called.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && file.error() == QFileDevice::NoError;
    if (written && file.commit()) return std::nullopt;
    const QString error = file.errorString().simplified();
    file.cancelWriting();
    // Qt's text is the system's reason (or its own) without a full stop; ours are sentences.
    return error.endsWith(QLatin1Char('.')) ? error : error + QLatin1Char('.');
}
