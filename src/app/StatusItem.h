#pragma once

#include "platform/common/Log.h"

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <optional>

class QMenu;

// The tray icon: the program's one permanent presence on screen. Its image shows whether the items
// beside the pointer are on; the status menu opens from it.
class StatusItem : public QObject {
    Q_OBJECT
public:
    // Shows nothing until it is set up.
    explicit StatusItem(QObject* parent = nullptr);

    // Looks up the launch image (printing which lookup found it), attaches the menu and shows the icon.
    // Without a tray host the icon waits for one to appear and the program runs on without it.
    void setUp(QMenu* menu);

    void updateStatusIcon(bool active);
    void updateStatusIconAsync(bool active);

    // Where the tray icon is on screen, when the tray says.
    std::optional<QRect> buttonGeometry() const;
    const QSystemTrayIcon& trayIcon() const { return tray; }

    // A bundled image by its plain name; null when there is none.
    static QIcon namedImage(const QString& name);
    // The launch lookup: plain name, then under "MenuBar/", then the installed data files, then the
    // desktop theme's pointer icon.
    static QIcon launchImage(const QString& name);

private:
    QSystemTrayIcon tray;
    QMenu* menu = nullptr;
};
