#pragma once

#include "settings/OverlayModel.h"
#include "timers/TimerDrawing.h"
#include "timers/TimerEntry.h"

#include <QObject>

// The one observable state behind the items beside the pointer. Views redraw on changed(); a write
// that leaves everything as it was announces nothing.
class ViewModel : public QObject, public OverlayModel {
    Q_OBJECT
public:
    static ViewModel& shared();

    const OverlayState& state() const override { return current; }
    void update(const std::function<void(OverlayState&)>& change) override;

    // Adds an application's icon unless one with the same bundle identifier is shown already.
    void addApp(const WatchedApp& app) { addApps({app}); }
    // The same for several, as one change: a change per icon would draw the growing row once per icon.
    void addApps(const QList<WatchedApp>& apps);
    // Removes every entry of that bundle identifier, as one change.
    void removeApps(const QString& bundleID);

    // Timers from every source, Clock store first; the overlay draws the first three.
    const TimerEntries& activeTimers() const { return timers; }
    TimerEntries visibleTimers() const { return visibleTimers(timers); }
    // The timers of such a list that are drawn: its first three, in order.
    static TimerEntries visibleTimers(const TimerEntries& activeTimers) {
        return activeTimers.mid(0, TimerDrawing::maxTimers);
    }
    void setActiveTimers(const TimerEntries& list);

signals:
    void changed();

private:
    OverlayState current;
    TimerEntries timers;
};
