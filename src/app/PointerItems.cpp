/*
 * Shows and hides the overlay beside the pointer and decides which application icons it holds. Two
 * pieces of state drive it: overlay, which is non-null just while the items are shown, and
 * listedApps, which outlives the overlay so that icons can come back after hiding. Notifications
 * add to the list, and an application launching or coming forward leaves it. registerObservers has
 * to run before an overlay is created, because the overlay is handed the input monitor made there.
 * Icons go to both the model and the overlay's content, and are then placed at the pointer.
 */
#include "app/PointerItems.h"

#include "app/DelegateDiagnostics.h"
#include "app/NotificationMatcher.h"
#include "app/StatusItem.h"
#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindowController.h"
#include "overlay/ViewModel.h"
#include "platform/common/PrintableText.h"
#include "platform/x11/GlobalInputMonitor.h"
#include "platform/x11/Pointer.h"
#include "platform/x11/WorkspaceWatcher.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"

#include <algorithm>

PointerItems::PointerItems(AppConfig& config, ViewModel& model, QMAnalytics& analytics,
                           NotificationCenter& center, StatusItem& statusItem, QObject* parent)
    : QObject(parent)
    , config(config)
    , model(model)
    , analytics(analytics)
    , center(center)
    , statusItem(statusItem)
    , appActivityLogger(Log::appSubsystem(), QStringLiteral("AppActivityToggle")) {}

// Members are destroyed in reverse order of declaration, so the overlay goes before the input
// monitor whose raw pointer it was given. Keep that order in the header.
PointerItems::~PointerItems() = default;

void PointerItems::registerObservers() {
    inputMonitor = GlobalInputMonitor::create();
    timerContentObserver =
        center.observe(NotificationNames::timerContentDidChange, [this] { timerContentDidChange(); });
    workspaceWatcher = WorkspaceWatcher::create();
    // Without a watcher the timer observer above still works, but launches, activations and
    // desktop changes go unnoticed, so icons are not removed when their application comes forward.
    if (!workspaceWatcher) return;
    connect(workspaceWatcher.get(), &WorkspaceWatcher::applicationLaunched, this,
            &PointerItems::removeActiveApp);
    connect(workspaceWatcher.get(), &WorkspaceWatcher::applicationActivated, this,
            &PointerItems::removeActiveApp);
    connect(workspaceWatcher.get(), &WorkspaceWatcher::activeSpaceChanged, this,
            &PointerItems::windowWentFullscreen);
}

// Returns null when there is no screen to show the window on; callers must check overlay before
// using it.
std::unique_ptr<CursorAppsWindowController> PointerItems::createCursorAppsWindowController() {
    delegateDiagnostics().print(
        QStringLiteral("DEBUG: Attempting to create CursorAppsWindowController and its window"));
    auto controller = CursorAppsWindowController::instantiateFromStoryboard(inputMonitor.get());
    if (controller) {
        delegateDiagnostics().print(QStringLiteral("DEBUG: Showing CursorAppsWindow"));
        controller->showWindow();
    } else {
        delegateDiagnostics().print(QStringLiteral(
            "DEBUG: ERROR - Failed to create CursorAppsWindowController: no screen to show it on"));
    }
    return controller;
}

// The overlay reads the settings as they are in the file now.
void PointerItems::createOverlay() {
    config.loadSettings();
    overlay = createCursorAppsWindowController();
}

// Needs an open overlay. Both callers make sure of it: hideItems runs only when the toggle found
// one, and removeActiveApp tests for it.
void PointerItems::closeOverlay() {
    overlay->close();
    overlay.reset();
}

void PointerItems::toggleAppActivityIconsAction(const QString& sender, bool isShortcut) {
    appActivityLogger.info(QStringLiteral("toggleAppActivityIconsAction invoked (sender: %1)")
                               .arg(sender.isEmpty() ? QStringLiteral("nil") : sender));
    appActivityLogger.debug(
        QStringLiteral("Pre-toggle state — windowControllerExists: %1, settings.cursorAppListActive: %2")
            .arg(boolText(bool(overlay)), boolText(config.settings.cursorAppListActive.value_or(false))));
    // The direction comes from the overlay itself, not from the stored setting, and is fixed here
    // because the branches below change overlay.
    const bool show = !overlay;
    if (show) {
        showItems();
        statusItem.updateStatusIconAsync(true);
    } else {
        hideItems();
    }
    analytics.trackAction(AnalyticsEvent::actionShowOrHideAdditions, isShortcut, !show, false, false);
    appActivityLogger.info(show ? QStringLiteral("Cursor apps toggled ON")
                                : QStringLiteral("Cursor apps toggled OFF"));

    config.writeChange([show](Settings& settings) { settings.cursorAppListActive = show; });
    appActivityLogger.debug(
        QStringLiteral("Post-toggle state — windowControllerExists: %1, settings.cursorAppListActive: %2")
            .arg(boolText(bool(overlay)), boolText(show)));
    // Read back from the settings instead of from show, so the log tells what the write left
    // there.
    appActivityLogger.info(QStringLiteral("Persisted cursorAppListActive = %1")
                               .arg(boolText(config.settings.cursorAppListActive.value_or(false))));
}

void PointerItems::hideItems() {
    closeOverlay();
    statusItem.updateStatusIcon(false);
}

void PointerItems::showItems() {
    createOverlay();
    // Creation may have failed for want of a screen; listedApps is kept for the next attempt.
    if (!overlay) return;
    CursorAppsVC* content = overlay->contentViewController();
    if (!listedApps.isEmpty()) {
        // All icons in one change, drawn once.
        model.addApps(listedApps);
        content->addApps(listedApps);
        // New icons need a position at once, as the pointer may be resting and send no motion.
        content->place(Pointer::location());
        content->pointerDidMove();
    }
    appActivityLogger.debug(
        QStringLiteral("Added %1 watched apps to cursorAppsWindowController after showing")
            .arg(listedApps.size()));
}

void PointerItems::followPointer() {
    if (overlay) overlay->followPointerScreen(Pointer::location());
}

void PointerItems::showItemsIfHidden() {
    // A timer or a notification may have brought the items up already; toggling would hide them.
    if (!overlay) toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
}

void PointerItems::activateWatchedApp(const WatchedApp& app) {
    const Log& diagnostics = delegateDiagnostics();
    diagnostics.print(
        QStringLiteral("DEBUG: Activating watched app: %1 with bundleID: %2")
            .arg(printableText(NotificationMatcher::bareName(app)), printableText(app.bundleID)));
    // An unset setting counts as automatic.
    const bool automatic = config.settings.cursorAppListIsAutomatic.value_or(true);
    diagnostics.print(QStringLiteral("DEBUG: Cursor apps automatic mode: %1").arg(boolText(automatic)));
    for (const WatchedApp& listed : listedApps) {
        // The bundle id is the identity: a repeated notification from a listed application ends
        // here and adds no second icon.
        if (listed.bundleID != app.bundleID) continue;
        diagnostics.print(QStringLiteral("DEBUG: App already in active list, not adding again"));
        return;
    }
    diagnostics.print(QStringLiteral("DEBUG: App not already in active list, adding it"));
    // Listed before the overlay is checked. With automatic mode off and the items hidden, the
    // function returns without drawing an icon, but the next showItems finds the application here
    // and adds it.
    listedApps.append(app);
    if (automatic && !overlay) {
        diagnostics.print(QStringLiteral("DEBUG: Creating cursor apps window controller"));
        createOverlay();
        diagnostics.print(
            QStringLiteral("DEBUG: Window controller created: %1").arg(boolText(bool(overlay))));
    }
    if (!overlay) {
        diagnostics.print(
            QStringLiteral("DEBUG: ERROR - cursorAppsWindowController is nil, cannot add app icon"));
        return;
    }
    diagnostics.print(QStringLiteral("DEBUG: Adding watched app to window controller"));
    CursorAppsVC* content = overlay->contentViewController();
    model.addApp(app);
    content->addApp(app);
    content->place(Pointer::location());
    content->pointerDidMove();
}

void PointerItems::removeActiveApp(const QString& bundleID) {
    const bool automatic = config.settings.cursorAppListIsAutomatic.value_or(true);
    const auto found = std::find_if(listedApps.cbegin(), listedApps.cend(),
                                    [&bundleID](const WatchedApp& app) { return app.bundleID == bundleID; });
    // Launches and activations of applications without an icon end here.
    if (found == listedApps.cend()) return;
    // The overlay comes first because found points into listedApps, and removeIf erases that
    // element.
    if (overlay) overlay->removeApp(*found);
    listedApps.removeIf([&bundleID](const WatchedApp& app) { return app.bundleID == bundleID; });
    // In automatic mode the last icon to go takes the overlay with it. This uses closeOverlay, not
    // hideItems, so the status icon and the stored setting stay unchanged.
    if (automatic && listedApps.isEmpty() && overlay) closeOverlay();
}

void PointerItems::windowWentFullscreen() {
    // Rebuilds the overlay on the new desktop, keeping the items in the state they were.
    toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
    // The second call undoes the first. Shown items are closed and then created again; hidden ones
    // are created and then closed. Each call also writes the setting and sends an analytics event.
    toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
}

void PointerItems::clearActiveAppIcons(bool isShortcut) {
    listedApps.clear();
    model.update([](OverlayState& state) { state.activeApps.clear(); });
    // Posted after both lists are emptied, so that observers don't find the old icons.
    center.post(QStringLiteral("didClearAppIcons"));
    analytics.trackAction(AnalyticsEvent::actionClearAppIcons, isShortcut, false, false, false);
}

void PointerItems::timerContentDidChange() {
    if (model.activeTimers().isEmpty()) return;
    // The comparison holds only for a stored false. An unset value does not count as turned off,
    // so timers still bring up the overlay then.
    if (overlay || config.settings.cursorAppListActive == false) return;
    createOverlay();
}
