#include "overlay/ViewModel.h"

ViewModel& ViewModel::shared() {
    static ViewModel model;
    return model;
}

void ViewModel::update(const std::function<void(OverlayState&)>& change) {
    OverlayState next = current;
    change(next);
    if (next == current) return;
    current = std::move(next);
    emit changed();
}

void ViewModel::addApp(const WatchedApp& app) {
    for (const WatchedApp& shown : current.activeApps) {
        if (shown.bundleID == app.bundleID) return;
    }
    update([&app](OverlayState& state) { state.activeApps.append(app); });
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
