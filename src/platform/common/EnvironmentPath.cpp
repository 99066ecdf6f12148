/*
 * Reads an environment variable as bytes and gives a path string that encodes back to exactly
 * those bytes. Where no such string exists, folder falls back to throughDescriptor, for absolute
 * values only.
 */
#include "platform/common/EnvironmentPath.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <fcntl.h>
#include <optional>

namespace {
std::optional<QString> decodedName(const QByteArray& raw) {
    QString name = QFile::decodeName(raw);
    if (QFile::encodeName(name) != raw) return std::nullopt;
    return name;
}

// The descriptors stay open for the process's life: the paths handed out go through them.
QString throughDescriptor(const QByteArray& raw) {
    static QMutex mutex;
    static QHash<QByteArray, QString> reached;
    const QMutexLocker locker(&mutex);
    if (const auto found = reached.constFind(raw); found != reached.cend()) return *found;
    QString path;
    // Cuts from the right: for "/a/\xFF/b" without a b, the whole fails to open, then "/a/\xFF"
    // opens and "/b" is appended.
    for (qsizetype cut = raw.size(); cut > 0; cut = raw.lastIndexOf('/', cut - 1)) {
        const auto rest = decodedName(raw.mid(cut));
        if (!rest) break;
        const int folder = ::open(raw.left(cut).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) continue;
        path = QStringLiteral("/proc/self/fd/%1").arg(folder) + *rest;
        break;
    }
    // A failure is remembered too, as an empty path, so a folder made later stays unreached.
    reached.insert(raw, path);
    return path;
}
} // namespace

QString EnvironmentPath::folder(const char* variable) {
    const QByteArray raw = qgetenv(variable);
    if (const auto name = decodedName(raw)) return *name;
    return raw.startsWith('/') ? throughDescriptor(raw) : QString();
}
