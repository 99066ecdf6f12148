#pragma once

#include "platform/common/AppDirectory.h"
#include "platform/common/DesktopEntry.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <optional>

class QFileSystemWatcher;

// The installed applications and their icons, read once and kept until something in an applications
// folder changes. Icons are shown and applications listed far more often than software is installed:
// reading every desktop entry for each icon made showing hundreds of them take seconds.
class InstalledApplications : public QObject {
    Q_OBJECT
public:
    // The reader of the process, over the folders the XDG variables name at the moment of asking.
    static InstalledApplications& shared();

    explicit InstalledApplications(QStringList applicationDirs = AppDirectory::defaultDirs());
    ~InstalledApplications() override;

    // Reads these folders from now on (nothing is read again when they are the same).
    void setFolders(const QStringList& applicationDirs);

    // One entry per desktop-file id, its highest-precedence one, in visiting order. Hidden entries are
    // left out; NoDisplay ones are kept, since an application without a menu entry may still notify.
    QList<DesktopEntry> applications();
    // The icon of the highest-precedence entry named exactly displayName that has one; null when none has.
    QIcon iconNamed(const QString& displayName);
    // The icon of the entry with this desktop-file id; null when there is none or it has no icon.
    QIcon iconForId(const QString& id);

    // How often the folders have been read.
    int readCount() const { return reads; }

signals:
    // Something in the folders changed; the next question reads them again.
    void changed();

private:
    void readIfStale();
    void watchFolders();
    void folderChanged(const QString& path);
    void markStale();
    QIcon iconAt(qsizetype index);
    void reportUnloadable(const DesktopEntry& entry);

    AppDirectory directory;
    // Owned by the application object, so that it goes before the event loop does.
    QPointer<QFileSystemWatcher> watcher;
    // Folders that did not exist when watching began; their nearest ancestors are watched instead.
    QStringList missingFolders;
    QStringList ancestors;
    bool stale = true;
    int reads = 0;
    QList<DesktopEntry> visible;
    QList<std::optional<QIcon>> icons;
    QHash<QString, QList<qsizetype>> byName;
    QHash<QString, qsizetype> byId;
    // Desktop-file ids whose icon could not be loaded, kept across readings.
    QSet<QString> unloadableReported;
};
