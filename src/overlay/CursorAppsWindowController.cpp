/*
 * Ties the overlay window and the objects that fill and move it to the global input monitor.
 * Showing runs the appear steps first and then subscribes to pointer and key events; each handled
 * event ends by letting later moves happen on the monitor's thread through the window's follower.
 * Closing withdraws the follower and both subscriptions before it hides the window.
 */
#include "overlay/CursorAppsWindowController.h"

#include "overlay/CursorAppsHostingController.h"
#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "platform/common/RunOnMain.h"
#include "platform/x11/Pointer.h"

#include <QGuiApplication>

// The window comes first and the hosting controller last, as each takes references to those before
// it; the members' order also destroys the users first.
CursorAppsWindowController::CursorAppsWindowController(GlobalInputMonitor* monitor)
    : monitor(monitor)
    , overlayWindow(std::make_unique<CursorAppsWindow>())
    , viewController(std::make_unique<CursorAppsVC>(ViewModel::shared(), *overlayWindow))
    , hosting(std::make_unique<CursorAppsHostingController>(ViewModel::shared(), *viewController,
                                                            *overlayWindow)) {}

CursorAppsWindowController::~CursorAppsWindowController() {
    if (monitor) monitor->setFollower(nullptr);
    disconnect(globalMouseMonitor);
    disconnect(globalKeyboardMonitor);
}

std::unique_ptr<CursorAppsWindowController>
CursorAppsWindowController::instantiateFromStoryboard(GlobalInputMonitor* monitor) {
    if (QGuiApplication::screens().isEmpty()) return nullptr;
    return std::unique_ptr<CursorAppsWindowController>(new CursorAppsWindowController(monitor));
}

void CursorAppsWindowController::showWindow() {
    viewController->viewWillAppear();
    hosting->viewWillAppear();
    viewController->viewDidAppear();
    windowDidLoad();
}

void CursorAppsWindowController::close() {
    viewController->viewWillDisappear();
    if (monitor) monitor->setFollower(nullptr);
    disconnect(globalMouseMonitor);
    disconnect(globalKeyboardMonitor);
    // This sets the window's closed flag, which nothing clears, so showing the items again takes a
    // new controller.
    overlayWindow->hide();
}

void CursorAppsWindowController::windowDidLoad() {
    if (monitor) {
        globalMouseMonitor = connect(monitor, &GlobalInputMonitor::pointerEvent, this,
                                     &CursorAppsWindowController::handlePointerEvent);
        globalKeyboardMonitor =
            connect(monitor, &GlobalInputMonitor::keyDown, this, &CursorAppsWindowController::handleKeyDown);
        monitor->setFollower(overlayWindow->follower());
    }
    // No pointer event has come yet, so the first placement asks for the pointer's location; the
    // QPointer skips it if the view controller is gone when the block runs.
    runOnMain([target = QPointer<CursorAppsVC>(viewController.get())] {
        if (!target) return;
        target->place(Pointer::location());
        target->pointerDidMove();
    });
}

void CursorAppsWindowController::handlePointerEvent(GlobalInputMonitor::PointerEventKind kind,
                                                    QPoint position) {
    using Kind = GlobalInputMonitor::PointerEventKind;
    if (kind == Kind::moved || kind == Kind::dragged) followPointerScreen(position);
    viewController->unhideAfterTyping();
    // Comes last because the window's setters withdraw a published placement, so one published
    // before the move would be lost to it.
    viewController->followOffMain();
}

void CursorAppsWindowController::handleKeyDown(bool commandHeld) {
    if (!commandHeld) viewController->hideForTyping();
    viewController->followOffMain();
}

void CursorAppsWindowController::followPointerScreen(QPoint pointer) {
    viewController->place(pointer);
    viewController->pointerDidMove();
}

void CursorAppsWindowController::removeApp(const WatchedApp& app) {
    ViewModel::shared().removeApps(app.bundleID);
    viewController->removeApp(app);
    // A removal brings no pointer position of its own, so it is asked for here to place the
    // remaining items at once.
    const QPoint pointer = Pointer::location();
    viewController->place(pointer);
    viewController->pointerDidMove();
}
