#pragma once

#include "platform/x11/GlobalInputMonitor.h"
#include "settings/WatchedApp.h"

#include <QObject>
#include <QPointer>
#include <memory>

class CursorAppsHostingController;
class CursorAppsVC;
class CursorAppsWindow;

// Owns the overlay window while the items are shown, and drives it from global pointer and key events.
class CursorAppsWindowController : public QObject {
    Q_OBJECT
public:
    ~CursorAppsWindowController() override;

    // None when there is no screen to show the items on.
    static std::unique_ptr<CursorAppsWindowController> instantiateFromStoryboard(GlobalInputMonitor* monitor);

    void showWindow();
    void close();
    void followPointerScreen(QPoint pointer);
    void removeApp(const WatchedApp& app);

    CursorAppsVC* contentViewController() const { return viewController.get(); }
    CursorAppsWindow* window() const { return overlayWindow.get(); }

private:
    explicit CursorAppsWindowController(GlobalInputMonitor* monitor);
    void windowDidLoad();
    void handlePointerEvent(GlobalInputMonitor::PointerEventKind kind, QPoint position);
    void handleKeyDown(bool commandHeld);

    QPointer<GlobalInputMonitor> monitor;
    std::unique_ptr<CursorAppsWindow> overlayWindow;
    std::unique_ptr<CursorAppsVC> viewController;
    std::unique_ptr<CursorAppsHostingController> hosting;
    QMetaObject::Connection globalMouseMonitor;
    QMetaObject::Connection globalKeyboardMonitor;
};
