#include "platform/common/AppDirectory.h"

#include "platform/common/EnvironmentPath.h"

#include <QDir>
#include <QDirIterator>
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

// The [Icon Theme] keys of a theme's index.theme that say where its icons lie and what it inherits.
QHash<QString, QStringList> themeIndex(const QString& path) {
    QHash<QString, QStringList> keys;
    QFile file(path);
    // A theme's index is a few kilobytes; a FIFO named so would block the read for good.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return keys;
    bool inHeader = false;
    for (const QByteArray& raw : file.read(1 << 20).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) inHeader = line == QLatin1StringView("[Icon Theme]");
        const qsizetype equals = line.indexOf(u'=');
        if (!inHeader || equals < 0) continue;
        keys[line.left(equals).trimmed()] = line.mid(equals + 1).split(u',', Qt::SkipEmptyParts);
    }
    return keys;
}

// The folders Qt looks in for a theme icon: each of the theme's folders in the theme in use, the ones it
// inherits and hicolor, then the folders of icons outside any theme.
QStringList iconFolders() {
    QStringList themes{QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")};
    QStringList folders;
    for (qsizetype i = 0; i < themes.size(); ++i) {
        for (const QString& base : QIcon::themeSearchPaths()) {
            const QString root = base + u'/' + themes[i];
            const auto keys = themeIndex(root + QLatin1StringView("/index.theme"));
            for (const QString& dir : keys.value("Directories") + keys.value("ScaledDirectories"))
                folders.append(root + u'/' + dir.trimmed());
            for (const QString& parent : keys.value("Inherits"))
                if (!themes.contains(parent.trimmed())) themes.append(parent.trimmed());
        }
    }
    return folders + QIcon::fallbackSearchPaths();
}

// The FIFOs, sockets and devices in those folders, found with one listing of each. Listed again only when
// the theme or its search paths change: a list of installed applications asks for hundreds of icons at once.
const QSet<QString>& specialFilesInIconFolders() {
    static QStringList settings;
    static QSet<QString> special;
    static bool listed = false;
    const QStringList now = QStringList{QIcon::themeName(), QIcon::fallbackThemeName()} +
                            QIcon::themeSearchPaths() + QStringList{QString()} + QIcon::fallbackSearchPaths();
    if (listed && now == settings) return special;
    settings = now;
    listed = true;
    special.clear();
    for (const QString& folder : iconFolders())
        for (QDirIterator it(folder, QDir::System | QDir::NoDotAndDotDot); it.hasNext();) {
            const QFileInfo file = it.nextFileInfo();
            if (!file.isFile() && !file.isDir()) special.insert(file.filePath());
        }
    return special;
}

// Whether Qt would open something that is not a picture file for this theme name: a FIFO or a device
// there would stop the program the first time the icon is drawn. Qt also tries the name without each
// "-part" from the end.
bool themeHoldsSpecialFile(const QString& name) {
    const QSet<QString>& special = specialFilesInIconFolders();
    if (special.isEmpty()) return false;
    QStringList names{name};
    for (qsizetype dash = name.lastIndexOf(u'-'); dash > 0; dash = name.lastIndexOf(u'-', dash - 1))
        names.append(name.left(dash));
    for (const QString& path : special) {
        const QString file = path.section(u'/', -1);
        for (const QString& tried : std::as_const(names))
            for (const char* suffix : {".png", ".svg", ".xpm"})
                if (file == tried + QLatin1StringView(suffix)) return true;
    }
    return false;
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
    if (entry.icon.isEmpty() || entry.icon.contains(u'/') || themeHoldsSpecialFile(entry.icon)) return {};
    return QIcon::fromTheme(entry.icon, QIcon());
}
