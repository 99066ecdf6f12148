#include "overlay/ViewModel.h"

#include <QSet>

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

void ViewModel::addApps(const QList<WatchedApp>& apps) {
    QSet<QString> shown;
    for (const WatchedApp& app : current.activeApps)
        shown.insert(app.bundleID);
    QList<WatchedApp> added;
    for (const WatchedApp& app : apps) {
        if (shown.contains(app.bundleID)) continue;
        shown.insert(app.bundleID);
        added.append(app);
    }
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
