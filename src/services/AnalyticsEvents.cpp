/*
 * Folds settings pane identifiers into fewer reported tab names through a table built on first
 * use, so the clock pane is reported as the layout tab.
 */
#include "services/AnalyticsEvents.h"

#include <QHash>

std::optional<QString> AnalyticsValue::prefTabName(const QString& panelIdentifier) {
    static const QHash<QString, QString> names{
        {QStringLiteral("qm.prefs.general"), prefTabGeneral},
        {QStringLiteral("qm.prefs.apps"), prefTabGeneral},
        {QStringLiteral("qm.prefs.layout"), prefTabLayout},
        {QStringLiteral("qm.prefs.clock"), prefTabLayout},
        {QStringLiteral("qm.prefs.timer"), prefTabTimer},
        {QStringLiteral("qm.prefs.licenseSystem"), prefTabSystem},
    };
    // Looking up with constFind keeps an unknown identifier distinct from a known one.
    const auto found = names.constFind(panelIdentifier);
    if (found == names.constEnd()) return std::nullopt;
    return *found;
}
