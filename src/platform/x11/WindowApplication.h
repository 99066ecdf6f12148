#pragma once

#include "platform/common/AppDirectory.h"
#include "platform/common/DesktopEntry.h"
#include "platform/x11/WindowIdentity.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// Which installed application (desktop-file id) a window belongs to, over a cached listing of the
// installed applications: windows are looked up on every focus change, scanning folders is not cheap.
class WindowApplication {
public:
    // A window no entry claims rescans a listing older than missRescanInterval, so a freshly installed
    // application is found; any lookup rescans a listing older than maxAge.
    explicit WindowApplication(AppDirectory directory = AppDirectory(),
                               std::chrono::milliseconds missRescanInterval = std::chrono::seconds(3),
                               std::chrono::milliseconds maxAge = std::chrono::seconds(60));

    // The installed application's id, else a name taken from the window itself; empty when the
    // window names nothing.
    QString applicationOf(const WindowIdentity& window);

    // The installed entry the window belongs to, trying the most explicit claims first.
    static std::optional<QString> installedApplication(const WindowIdentity& window,
                                                       const QList<DesktopEntry>& entries);
    // installedApplication, else the window's own names.
    static QString applicationFor(const WindowIdentity& window, const QList<DesktopEntry>& entries);

private:
    void rescanIfOlderThan(std::chrono::milliseconds age);

    AppDirectory directory;
    std::chrono::milliseconds missRescanInterval;
    std::chrono::milliseconds maxAge;
    QList<DesktopEntry> entries;
    QElapsedTimer scanned;
};
