/*
 * Defines the pane identifiers and one fixed table of titles, symbols and widths. all() hands out
 * a copy of the table, while widthFor() decides from the identifier without consulting it.
 */
#include "prefs/PrefsPanel.h"

const QString PrefsPanel::general = QStringLiteral("qm.prefs.general");
const QString PrefsPanel::apps = QStringLiteral("qm.prefs.apps");
const QString PrefsPanel::layout = QStringLiteral("qm.prefs.layout");
const QString PrefsPanel::clock = QStringLiteral("qm.prefs.clock");
const QString PrefsPanel::timer = QStringLiteral("qm.prefs.timer");
const QString PrefsPanel::licenseSystem = QStringLiteral("qm.prefs.licenseSystem");

namespace {
using Symbol = SymbolIcon::Symbol;

const QList<PrefsPanel>& table() {
    // Built on the first call, copying the identifiers as they are then, so that call must come
    // after the strings above are initialised.
    static const QList<PrefsPanel> panels{
        {PrefsPanel::general, QStringLiteral("General"), Symbol::sliderVertical3, PrefsPanel::generalWidth},
        {PrefsPanel::apps, QStringLiteral("Apps"), Symbol::squareGrid2x2, PrefsPanel::otherWidth},
        {PrefsPanel::layout, QStringLiteral("Design"), Symbol::rectanglePortraitRotate,
         PrefsPanel::otherWidth},
        {PrefsPanel::clock, QStringLiteral("Clock"), Symbol::clock, PrefsPanel::otherWidth},
        {PrefsPanel::timer, QStringLiteral("Timers"), Symbol::timer, PrefsPanel::otherWidth},
        {PrefsPanel::licenseSystem, QStringLiteral("System"), Symbol::gear, PrefsPanel::otherWidth},
    };
    return panels;
}
} // namespace

QList<PrefsPanel> PrefsPanel::all(bool timerFeature) {
    // Filtering works on this list, so the shared table keeps its six rows; with the timer feature
    // off the caller gets five.
    QList<PrefsPanel> panels = table();
    if (!timerFeature) panels.removeIf([](const PrefsPanel& panel) { return panel.identifier == timer; });
    return panels;
}

int PrefsPanel::widthFor(const QString& identifier) {
    // The table's width column follows the same rule, so changing a pane's width means changing
    // both.
    return identifier == general ? generalWidth : otherWidth;
}
