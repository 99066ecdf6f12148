/*
 * Edits the state on a copy and emits changed() only when the result differs; the timers are kept
 * outside that state but share its signal.
 */
#include "overlay/ViewModel.h"

ViewModel& ViewModel::shared() {
    static ViewModel model;
    return model;
}

void ViewModel::update(const std::function<void(OverlayState&)>& change) {
    OverlayState next = current;
    change(next);
    if (next == current) return;
    // Stored before the signal, so a directly connected slot that reads state() gets the new
    // values.
    current = std::move(next);
    emit changed();
}

void ViewModel::addApps(const QList<WatchedApp>& apps) {
    const QList<WatchedApp> added = WatchedApp::unlisted(current.activeApps, apps);
    if (added.isEmpty()) return;
    update([&added](OverlayState& state) { state.activeApps.append(added); });
}

void ViewModel::removeApps(const QString& bundleID) {
    update([&bundleID](OverlayState& state) {
        state.activeApps.removeIf([&bundleID](const WatchedApp& app) { return app.bundleID == bundleID; });
    });
}

void ViewModel::setActiveTimers(const TimerEntries& list) {
    if (list == timers) return;
    timers = list;
    emit changed();
}
