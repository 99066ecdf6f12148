#include "platform/common/UserDefaults.h"

#include "platform/common/AsideName.h"
#include "platform/common/AtomicFile.h"
#include "platform/common/ConfScratch.h"
#include "platform/common/IniFile.h"
#include "platform/common/Log.h"
#include "platform/common/SettingsFolder.h"
#include "platform/common/SignalWatcher.h"
#include "platform/common/WriteTarget.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
const Log& defaultsLog() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("UserDefaults"));
    return instance;
}

// What tells one version of the file from another without reading it.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {true, qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec, quint64(status.st_ino)};
}

// One change: everything under a key removed (none for a plain set), then values set.
struct Edit {
    QString removed;
    QVariantMap values;
};

void removeWithin(QVariantMap& values, const QString& key) {
    values.remove(key);
    const QString prefix = key + QLatin1Char('/');
    for (auto it = values.begin(); it != values.end();)
        it = it.key().startsWith(prefix) ? values.erase(it) : std::next(it);
}

void apply(QVariantMap& values, const Edit& edit) {
    if (!edit.removed.isNull()) removeWithin(values, edit.removed);
    for (auto it = edit.values.cbegin(); it != edit.values.cend(); ++it)
        values.insert(it.key(), it.value());
}

// The values of one store and what is known of its file. Without a path (no settings folder) or once the
// path is refused, the values live in memory only. The changes a failed write could not store wait, and
// are made again over the file's values each time it is read, so that what another program wrote
// meanwhile is kept where they do not touch it.
struct Store {
    QString path;
    QVariantMap values;
    IniFile::Verbatim verbatim;
    std::optional<FileStamp> stamp;
    bool memoryOnly = false;
    QList<Edit> waiting;
    std::optional<QString> saidFailure;
};

// Found afresh on every use: the environment names the folder. The settings file says when there is none.
Store& currentStore() {
    static Store store;
    const auto folder = SettingsFolder::path();
    const QString path = folder ? *folder + QStringLiteral("/Quillmere/Quillmere.conf") : QString();
    if (store.path != path || (path.isEmpty() && !store.memoryOnly)) {
        store = Store();
        store.path = path;
        store.memoryOnly = path.isEmpty();
        if (!path.isEmpty()) ConfScratch::removeLeftovers(path);
    }
    return store;
}

// Keeps the values in memory for the rest of the run, never writing over what is at the path.
void keepInMemory(Store& store, const QString& why) {
    defaultsLog().warning(QStringLiteral("Quillmere cannot read %1: %2 It is left as it is; its values are "
                                         "kept until Quillmere quits.")
                              .arg(store.path, why));
    store.memoryOnly = true;
}

// A file over the limit is moved aside, or else left alone.
void moveAside(Store& store) {
    const QString target = AsideName::unused(store.path);
    const QString size = QStringLiteral("it is larger than %1 MB").arg(UserDefaults::maxSize / (1024 * 1024));
    if (QFile::rename(store.path, target)) {
        printLine(QStringLiteral("Moved %1 aside to %2: %3.").arg(store.path, target, size));
        store.stamp = stampOf(store.path);
        return;
    }
    printLine(QStringLiteral("Could not move %1 aside (%2); it is not read.").arg(store.path, size));
    store.memoryOnly = true;
}

// The file's values, or why not. The reading stops when a SIGTERM is waiting to end the run.
std::optional<IniFile::Contents> read(Store& store) {
    QFile file(store.path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        keepInMemory(store, file.errorString() + u'.');
        return std::nullopt;
    }
    IniFile::Contents contents = IniFile::parse(bytes, [] { return !SignalWatcher::terminationPending(); });
    // The run ends; nothing is said.
    if (!contents.complete) {
        store.memoryOnly = true;
        return std::nullopt;
    }
    return contents;
}

// The values of the file as it is now: none when there is none, or it is moved aside or cannot be read.
void takeFileValues(Store& store, const FileStamp& stamp) {
    store.values.clear();
    store.verbatim = {};
    if (!stamp.exists) return;
    if (stamp.size > UserDefaults::maxSize) {
        moveAside(store);
        return;
    }
    if (std::optional<IniFile::Contents> contents = read(store)) {
        store.values = std::move(contents->values);
        store.verbatim = std::move(contents->verbatim);
    }
}

// The file's values with the waiting changes made over them, read again only when the file changed.
void load(Store& store) {
    if (store.memoryOnly) return;
    if (const auto refusal = WriteTarget::refusal(store.path)) {
        defaultsLog().warning(
            QStringLiteral("Quillmere cannot save %1: %2 Its values are kept until Quillmere quits.")
                .arg(store.path, *refusal));
        store.memoryOnly = true;
        return;
    }
    const FileStamp stamp = stampOf(store.path);
    if (store.stamp == stamp) return;
    store.stamp = stamp;
    takeFileValues(store, stamp);
    for (const Edit& edit : std::as_const(store.waiting))
        apply(store.values, edit);
}

// Makes the change and writes the values in memory; a failure is said once, until its reason changes or a
// write succeeds, and the change waits for the next write.
std::optional<QString> save(Store& store, Edit edit) {
    apply(store.values, edit);
    if (store.memoryOnly) return std::nullopt;
    const std::optional<QString> failure =
        AtomicFile::write(store.path, IniFile::encode(store.values, store.verbatim));
    if (failure) {
        store.waiting.append(std::move(edit));
    } else {
        store.waiting.clear();
    }
    store.stamp = failure ? std::nullopt : std::optional(stampOf(store.path));
    if (failure && failure != store.saidFailure)
        defaultsLog().warning(
            QStringLiteral("Quillmere could not save %1: %2 Its values are kept until Quillmere quits.")
                .arg(store.path, *failure));
    store.saidFailure = failure;
    return failure ? std::optional(QStringLiteral("Could not write %1: %2").arg(store.path, *failure))
                   : std::nullopt;
}

Store& loadedStore() {
    Store& store = currentStore();
    load(store);
    return store;
}
} // namespace

QVariant UserDefaults::value(const QString& key, const QVariant& fallback) {
    return loadedStore().values.value(key, fallback);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    save(loadedStore(), {QString(), {{key, value}}});
}

void UserDefaults::remove(const QString& key) {
    save(loadedStore(), {key, {}});
}

std::optional<QString> UserDefaults::replaceGroup(const QString& group, const QVariantMap& values) {
    Edit edit{group, {}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        edit.values.insert(group + QLatin1Char('/') + it.key(), it.value());
    return save(loadedStore(), std::move(edit));
}
