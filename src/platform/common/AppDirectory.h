#pragma once

#include "platform/common/DesktopEntry.h"

#include <QIcon>
#include <QList>
#include <QStringList>

// Installed applications, read from the XDG "applications" folders each time they are asked for.
// Folders are visited from lowest to highest precedence, so a later match overrides an earlier one.
class AppDirectory {
public:
    // Deep enough for vendor subfolders (applications/kde4/...), shallow enough to bound a crafted tree.
    static constexpr int maxDepth = 4;

    explicit AppDirectory(QStringList applicationDirs = defaultDirs());

    // "<dir>/applications" for $XDG_DATA_DIRS reversed, then $XDG_DATA_HOME.
    static QStringList defaultDirs();

    // Visible entries whose Name is exactly displayName, in visiting order.
    QList<DesktopEntry> entriesNamed(const QString& displayName) const;
    // One entry per id, the highest-precedence one, without hidden entries; sorted by name.
    QList<DesktopEntry> applications() const;

    // Every entry that no Hidden entry of its id shadows, in visiting order.
    QList<DesktopEntry> visibleEntries() const;
    const QStringList& folders() const { return dirs; }

    static QIcon icon(const DesktopEntry& entry);

private:
    QStringList dirs;
};
