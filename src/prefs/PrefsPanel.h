#pragma once

#include "ui/SymbolIcon.h"

#include <QList>
#include <QString>

// One pane of the settings window as the toolbar and the window know it: its identifier, its button's
// title and symbol, and the width the window takes while it is shown.
struct PrefsPanel {
    QString identifier;
    QString title;
    SymbolIcon::Symbol symbol;
    int windowWidth = 0;

    static const QString general, apps, layout, clock, timer, licenseSystem;
    static constexpr int generalWidth = 484, otherWidth = 584;

    // The six panes in toolbar order; Timers only while the timer feature is on.
    static QList<PrefsPanel> all(bool timerFeature);
    // The window width for a pane: 484 on General, 584 on any other identifier.
    static int widthFor(const QString& identifier);
};
