/*
 * Turns starting at login on and off by writing, reading and deleting one desktop entry in the
 * autostart folder under the settings folder. The static LoginItem calls go through shared() to a
 * Service, by default the AutostartEntry here, which keeps no state: each call looks at the disk
 * again. enable() builds the whole text in memory with entryContents(), borrowing name, comment
 * and icon from the installed entry, before it touches the file.
 */
#include "platform/common/LoginItem.h"

#include "platform/common/AtomicFile.h"
#include "platform/common/DesktopEntry.h"
#include "platform/common/SettingsFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString entryName = QStringLiteral("quillmere.desktop");

std::optional<QString> entryPath() {
    const auto folder = SettingsFolder::path();
    if (!folder) return std::nullopt;
    return *folder + QStringLiteral("/autostart/") + entryName;
}

std::optional<DesktopEntry> readDesktopFile(const QString& path) {
    // Opening a FIFO would wait for a writer; what is no regular file is no entry.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte past the limit is read, so that an oversized file reaches the parser as too long
    // instead of cut to a size that looks allowed.
    return DesktopEntry::parse(QStringLiteral("quillmere"), path, file.read(DesktopEntry::maxFileSize + 1));
}

// The program's desktop entry as installed in the XDG data folders, if any.
std::optional<DesktopEntry> installedEntry() {
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryName);
    if (path.isEmpty()) return std::nullopt;
    auto entry = readDesktopFile(path);
    if (entry && entry->hidden) return std::nullopt;
    return entry;
}

// A string value as a desktop entry stores it: one line, whatever the text holds.
QByteArray escapedEntryValue(const QString& value) {
    QByteArray out;
    const QByteArray utf8 = value.toUtf8();
    // Going byte by byte is enough: in UTF-8 the bytes of a longer character are all above 0x7F
    // and match none of these. Only a leading blank needs its escape, since readers drop blanks
    // after the equals sign.
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out += c;
    }
    return out;
}

// The program's path as one Exec= argument: quoted, with the characters that stay special inside
// quotes escaped, then escaped once more as a string value.
QByteArray execArgument(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // For /opt/a$b the loop gives "/opt/a\$b" and the second escape "/opt/a\\$b". A percent sign
    // is doubled because a single one begins a field code in Exec=.
    return escapedEntryValue(quoted).replace('%', "%%");
}
class AutostartEntry : public LoginItem::Service {
public:
    bool isEnabled() override;
    std::optional<QString> enable() override;
    std::optional<QString> disable() override;
};

// Not owned: whoever installs a service keeps it alive until setShared() is called again. Null
// means the autostart entry.
LoginItem::Service* installedService = nullptr;

} // namespace

bool LoginItem::isEnabled() {
    return shared().isEnabled();
}

std::optional<QString> LoginItem::enable() {
    return shared().enable();
}

std::optional<QString> LoginItem::disable() {
    return shared().disable();
}

LoginItem::Service& LoginItem::shared() {
    static AutostartEntry entry;
    return installedService ? *installedService : entry;
}

void LoginItem::setShared(Service* service) {
    installedService = service;
}

bool AutostartEntry::isEnabled() {
    const auto path = entryPath();
    if (!path) return false;
    const auto entry = readDesktopFile(*path);
    // A file that is missing, unreadable or refused by the parser counts as off, like a hidden
    // one.
    return entry && !entry->hidden;
}

std::optional<QByteArray> LoginItem::entryContents(const QString& program) {
    if (program.isEmpty()) return std::nullopt;
    const auto installed = installedEntry();
    QByteArray contents = "[Desktop Entry]\nType=Application\nName=";
    contents += escapedEntryValue(installed ? installed->name : QStringLiteral("Quillmere")) + '\n';
    if (installed && !installed->comment.isEmpty())
        contents += "Comment=" + escapedEntryValue(installed->comment) + '\n';
    if (installed && !installed->icon.isEmpty())
        contents += "Icon=" + escapedEntryValue(installed->icon) + '\n';
    contents += "Exec=" + execArgument(program) + '\n';
    contents += "Terminal=false\n";
    return contents;
}

std::optional<QString> AutostartEntry::enable() {
    const auto path = entryPath();
    if (!path) return QStringLiteral("There is no settings folder: set HOME or XDG_CONFIG_HOME.");
    const auto contents = LoginItem::entryContents();
    if (!contents)
        return QStringLiteral("Quillmere cannot start at login from where it is: the path of the program is "
                              "not valid text (UTF-8). Move it to a folder whose name is.");
    // The new text has no Hidden key, so an entry that was hidden before counts as enabled once it
    // is written.
    if (const auto error = AtomicFile::write(*path, *contents))
        return QStringLiteral("Could not write %1: %2").arg(*path, *error);
    return std::nullopt;
}

std::optional<QString> AutostartEntry::disable() {
    const auto path = entryPath();
    // Without a settings folder there is no entry to remove, so this is success here, while
    // enable() reports it as an error.
    if (!path || !QFileInfo::exists(*path)) return std::nullopt;
    QFile file(*path);
    if (!file.remove()) return QStringLiteral("Could not remove %1: %2.").arg(*path, file.errorString());
    return std::nullopt;
}
