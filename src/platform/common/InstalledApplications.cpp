#include "platform/common/InstalledApplications.h"

#include "platform/common/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImageReader>
#include <algorithm>
#include <utility>

namespace {

// The folder, its subfolders as deep as entries are read, and the entries in them: a package adds or
// removes files, a hand edit may change one in place.
void addWatchPaths(const QString& path, int depth, QStringList& paths) {
    paths.append(path);
    const QDir dir(path);
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.desktop")}, QDir::Files))
        paths.append(file.filePath());
    if (depth == AppDirectory::maxDepth) return;
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        addWatchPaths(sub.filePath(), depth + 1, paths);
}

QString nearestExistingAncestor(QString path) {
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) return {};
        path = parent;
    }
    return path;
}

} // namespace

InstalledApplications& InstalledApplications::shared() {
    static InstalledApplications reader;
    reader.setFolders(AppDirectory::defaultDirs());
    return reader;
}

InstalledApplications::InstalledApplications(QStringList applicationDirs)
    : directory(std::move(applicationDirs)) {}

InstalledApplications::~InstalledApplications() {
    delete watcher.data();
}

void InstalledApplications::setFolders(const QStringList& applicationDirs) {
    if (applicationDirs == directory.folders()) return;
    directory = AppDirectory(applicationDirs);
    markStale();
}

void InstalledApplications::markStale() {
    if (stale) return;
    stale = true;
    emit changed();
}

void InstalledApplications::folderChanged(const QString& path) {
    // An ancestor of a missing folder changes for many other reasons; only the folder's arrival counts.
    if (ancestors.contains(path) &&
        std::none_of(missingFolders.cbegin(), missingFolders.cend(),
                     [](const QString& folder) { return QFileInfo(folder).isDir(); }))
        return;
    markStale();
}

void InstalledApplications::watchFolders() {
    // Without an event loop nobody would hear of changes, so nothing may be kept.
    if (!QCoreApplication::instance()) return;
    if (!watcher) {
        watcher = new QFileSystemWatcher(QCoreApplication::instance());
        connect(watcher, &QFileSystemWatcher::directoryChanged, this, &InstalledApplications::folderChanged);
        connect(watcher, &QFileSystemWatcher::fileChanged, this, &InstalledApplications::markStale);
    }
    const QStringList old = watcher->files() + watcher->directories();
    if (!old.isEmpty()) watcher->removePaths(old);
    missingFolders.clear();
    ancestors.clear();
    QStringList paths;
    for (const QString& folder : directory.folders()) {
        if (QFileInfo(folder).isDir()) {
            addWatchPaths(folder, 0, paths);
        } else {
            missingFolders.append(folder);
            if (const QString ancestor = nearestExistingAncestor(folder); !ancestor.isEmpty())
                ancestors.append(ancestor);
        }
    }
    // A folder may be both an ancestor of a missing folder and watched for itself; then it counts as watched.
    ancestors.removeIf([&paths](const QString& ancestor) { return paths.contains(ancestor); });
    paths += ancestors;
    paths.removeDuplicates();
    // Qt warns about every path it may not watch; what cannot be read cannot be listed either.
    paths.removeIf([](const QString& path) { return !QFileInfo(path).isReadable(); });
    if (!paths.isEmpty()) watcher->addPaths(paths);
}

void InstalledApplications::readIfStale() {
    if (!stale && watcher) return;
    // Watching starts before reading, so that a change made while reading is not missed.
    watchFolders();
    visible = directory.visibleEntries();
    icons = QList<std::optional<QIcon>>(visible.size());
    byName.clear();
    byId.clear();
    for (qsizetype i = 0; i < visible.size(); ++i) {
        byName[visible[i].name].append(i);
        byId.insert(visible[i].id, i);
    }
    ++reads;
    stale = false;
}

QIcon InstalledApplications::iconAt(qsizetype index) {
    std::optional<QIcon>& icon = icons[index];
    if (!icon) {
        icon = AppDirectory::icon(visible[index]);
        if (icon->isNull()) reportUnloadable(visible[index]);
    }
    return *icon;
}

// Its place shows a blank square; said once for each application, however often its icon is asked for.
void InstalledApplications::reportUnloadable(const DesktopEntry& entry) {
    if (entry.icon.isEmpty() || unloadableReported.contains(entry.id)) return;
    unloadableReported.insert(entry.id);
    static const Log log(Log::appSubsystem(), QStringLiteral("InstalledApplications"));
    QString line = QStringLiteral("No icon could be loaded for %1 (%2), whose entry names the icon \"%3\"")
                       .arg(entry.name, entry.id, entry.icon);
    if (!QImageReader::supportedImageFormats().contains(QByteArrayLiteral("svg")))
        line += QStringLiteral(": Qt's SVG plugins are not installed, so an icon that comes only as SVG "
                               "cannot be drawn");
    log.info(line);
}

QList<DesktopEntry> InstalledApplications::applications() {
    readIfStale();
    QList<DesktopEntry> apps;
    for (qsizetype i = 0; i < visible.size(); ++i)
        if (byId.value(visible[i].id) == i) apps.append(visible[i]);
    return apps;
}

QIcon InstalledApplications::iconNamed(const QString& displayName) {
    readIfStale();
    const auto found = byName.constFind(displayName);
    if (found == byName.cend()) return {};
    for (auto it = found->crbegin(); it != found->crend(); ++it)
        if (QIcon icon = iconAt(*it); !icon.isNull()) return icon;
    return {};
}

QIcon InstalledApplications::iconForId(const QString& id) {
    readIfStale();
    const auto found = byId.constFind(id);
    return found == byId.cend() ? QIcon() : iconAt(*found);
}
