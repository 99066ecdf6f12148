/*
 * Puts the program's icon in the system tray and finds the images for it. setUp makes the icon
 * appear: it keeps the menu, hands it to the tray and picks the first image through a chain of
 * lookups, each signalling failure with a null icon. After that only the image changes, either
 * directly or by way of the main thread.
 */
#include "app/StatusItem.h"

#include "platform/common/Log.h"
#include "platform/common/RunOnMain.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>

namespace {
// Existence is checked first because a QIcon made from the path of a missing file is not null, and
// launchImage moves on to its next lookup only on a null icon.
QIcon imageAt(const QString& path) {
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

const Log& statusItemDiagnostics() {
    static const Log log(Log::appSubsystem(), QStringLiteral("StatusItem"));
    return log;
}

QIcon installedImage(const QString& relativePath) {
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("quillmere/") + relativePath + ".png");
    return path.isEmpty() ? QIcon() : QIcon(path);
}
} // namespace

StatusItem::StatusItem(QObject* parent)
    : QObject(parent) {}

void StatusItem::setUp(QMenu* menu) {
    // The click handler below reads this pointer, and the tray does not take ownership of the
    // menu, so the menu has to outlive its use here.
    this->menu = menu;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        statusItemDiagnostics().warning(
            QStringLiteral("No system tray is available; Quillmere keeps running without its tray icon"));
    tray.setIcon(launchImage(QStringLiteral("StatusIconActive")));
    tray.setToolTip(QStringLiteral("Quillmere"));
    tray.setContextMenu(menu);
    // A left click opens the menu too, as the only way into the program should be one click away.
    connect(&tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) this->menu->popup(QCursor::pos());
    });
    tray.show();
}

QIcon StatusItem::namedImage(const QString& name) {
    return imageAt(QStringLiteral(":/images/") + name + ".png");
}

// For "StatusIconActive" the tries are :/images/StatusIconActive.png,
// :/images/MenuBar/StatusIconActive.png, then quillmere/MenuBar/StatusIconActive.png in the data
// folders. The theme icon is returned unchecked and is null when the theme lacks it.
QIcon StatusItem::launchImage(const QString& name) {
    if (QIcon icon = namedImage(name); !icon.isNull()) {
        statusItemDiagnostics().print(QStringLiteral("Found image using simple name"));
        return icon;
    }
    const QString path = QStringLiteral("MenuBar/") + name;
    if (QIcon icon = namedImage(path); !icon.isNull()) {
        statusItemDiagnostics().print(QStringLiteral("Found image using path"));
        return icon;
    }
    if (QIcon icon = installedImage(path); !icon.isNull()) {
        statusItemDiagnostics().print(QStringLiteral("Found image using bundle"));
        return icon;
    }
    statusItemDiagnostics().print(QStringLiteral("Using fallback SF Symbol"));
    return QIcon::fromTheme(QStringLiteral("input-mouse"));
}

void StatusItem::updateStatusIcon(bool active) {
    tray.setIcon(
        namedImage(active ? QStringLiteral("StatusIconActive") : QStringLiteral("StatusIconInactive")));
}

void StatusItem::updateStatusIconAsync(bool active) {
    // The weak pointer is tested when the task runs, since the item may have been destroyed by
    // then.
    runOnMain([item = QPointer<StatusItem>(this), active] {
        if (item) item->updateStatusIcon(active);
    });
}

std::optional<QRect> StatusItem::buttonGeometry() const {
    const QRect geometry = tray.geometry();
    // An empty rectangle means the tray gave no position; callers get none rather than a place at
    // the screen's origin.
    if (!geometry.isValid() || geometry.isEmpty()) return std::nullopt;
    return geometry;
}
