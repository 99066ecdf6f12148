#include "platform/common/AppDirectory.h"

#include "platform/common/EnvironmentPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QSet>
#include <algorithm>
#include <utility>

namespace {

constexpr QLatin1StringView suffix(".desktop");

// The XDG rule: relative entries are invalid and ignored.
QStringList absolutePaths(const QString& list) {
    QStringList paths;
    for (const QString& path : list.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(path)) paths.append(QDir::cleanPath(path));
    return paths;
}

// A folder listed twice would report its entries twice; keep its highest-precedence place.
QStringList withoutEarlierDuplicates(const QStringList& dirs) {
    QStringList unique;
    for (auto it = dirs.crbegin(); it != dirs.crend(); ++it)
        if (!unique.contains(*it)) unique.prepend(*it);
    return unique;
}

std::optional<DesktopEntry> readAppEntry(const QDir& root, const QFileInfo& file) {
    if (!file.isFile() || file.size() > DesktopEntry::maxFileSize) return std::nullopt;
    QFile input(file.filePath());
    if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
    // The size may change between the check and the read.
    const QByteArray contents = input.read(DesktopEntry::maxFileSize + 1);
    QString id = root.relativeFilePath(file.filePath());
    id.chop(suffix.size());
    id.replace(u'/', u'-');
    return DesktopEntry::parse(id, file.absoluteFilePath(), contents);
}

void collect(const QDir& root, const QDir& dir, int depth, QList<DesktopEntry>& entries) {
    const auto files = dir.entryInfoList({QString("*") + suffix},
                                         QDir::Files | QDir::Readable | QDir::CaseSensitive, QDir::Name);
    for (const QFileInfo& file : files)
        if (auto entry = readAppEntry(root, file)) entries.append(std::move(*entry));
    if (depth == AppDirectory::maxDepth) return;
    // Symlinked folders are not entered, so a link loop cannot recurse.
    const auto subdirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& subdir : subdirs)
        collect(root, QDir(subdir.filePath()), depth + 1, entries);
}

QList<DesktopEntry> allEntries(const QStringList& dirs) {
    QList<DesktopEntry> entries;
    for (const QString& path : dirs)
        collect(QDir(path), QDir(path), 0, entries);
    return entries;
}

// Whether a picture of this size can be decoded at all: past Qt's allocation limit it never can.
bool decodable(const QSize& size) {
    if (!size.isValid()) return true;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

// Every picture in the file, as icon sizes; null when none decodes.
QIcon decoded(QImageReader& reader) {
    QIcon icon;
    if (!decodable(reader.size())) return icon;
    QImage image;
    while (reader.read(&image)) {
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(1);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A picture file is decoded here, once: left to QIcon, one that cannot be decoded (too large, broken) is
// tried again, and warned about, at every paint. A file named .png is read as PNG without trying every
// format on its first bytes, which costs as much as decoding a small icon; one that does not read so
// is read as any format. On a high density screen QIcon itself reads the file, for its sharper variants.
QIcon iconFromFile(const QString& path) {
    QImageReader named(path, QByteArrayLiteral("png"));
    QImageReader any(path);
    const bool png = path.endsWith(QLatin1StringView(".png"), Qt::CaseInsensitive) && named.canRead();
    const QIcon icon = decoded(png ? named : any);
    if (icon.isNull()) return icon;
    return qGuiApp && qGuiApp->devicePixelRatio() > 1 ? QIcon(path) : icon;
}

} // namespace

AppDirectory::AppDirectory(QStringList applicationDirs)
    : dirs(std::move(applicationDirs)) {}

QStringList AppDirectory::defaultDirs() {
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = "/usr/local/share:/usr/share";
    QStringList bases = absolutePaths(dataDirs);
    std::reverse(bases.begin(), bases.end());
    const QStringList dataHome = absolutePaths(EnvironmentPath::folder("XDG_DATA_HOME"));
    bases.append(dataHome.size() == 1 ? dataHome.first() : EnvironmentPath::folder("HOME") + "/.local/share");
    QStringList dirs;
    for (const QString& base : withoutEarlierDuplicates(bases))
        dirs.append(base + "/applications");
    return dirs;
}

QList<DesktopEntry> AppDirectory::visibleEntries() const {
    const QList<DesktopEntry> all = allEntries(dirs);
    QList<DesktopEntry> visible;
    QSet<QString> hiddenLater;
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->hidden)
            hiddenLater.insert(it->id);
        else if (!hiddenLater.contains(it->id))
            visible.prepend(*it);
    }
    return visible;
}

QList<DesktopEntry> AppDirectory::entriesNamed(const QString& displayName) const {
    QList<DesktopEntry> named;
    for (const DesktopEntry& entry : visibleEntries())
        if (entry.name == displayName) named.append(entry);
    return named;
}

QList<DesktopEntry> AppDirectory::applications() const {
    QHash<QString, DesktopEntry> byId;
    for (DesktopEntry& entry : allEntries(dirs))
        byId.insert(entry.id, std::move(entry));
    QList<DesktopEntry> apps;
    for (const DesktopEntry& entry : std::as_const(byId))
        if (!entry.hidden && !entry.noDisplay) apps.append(entry);
    std::sort(apps.begin(), apps.end(), [](const DesktopEntry& a, const DesktopEntry& b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    return apps;
}

QIcon AppDirectory::icon(const DesktopEntry& entry) {
    if (QDir::isAbsolutePath(entry.icon))
        return QFileInfo(entry.icon).isFile() ? iconFromFile(entry.icon) : QIcon();
    // Theme names are bare names; anything path-like is not looked up.
    if (entry.icon.isEmpty() || entry.icon.contains(u'/')) return {};
    return QIcon::fromTheme(entry.icon, QIcon());
}
