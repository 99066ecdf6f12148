/*
 * Keeps one table for the whole process from panel identifier to factory, which install() fills
 * and make() consults.
 */
#include "prefs/PrefsPaneFactories.h"

#include "prefs/PrefsPlaceholderPane.h"

#include <QHash>

namespace {
QHash<QString, PrefsPaneFactories::Factory>& factories() {
    static QHash<QString, PrefsPaneFactories::Factory> installed;
    return installed;
}
} // namespace

void PrefsPaneFactories::install(const QString& panelID, Factory factory) {
    factories().insert(panelID, std::move(factory));
}

PrefsPane* PrefsPaneFactories::make(const PrefsPanel& panel) {
    // An unknown identifier yields an empty function, so it ends at the placeholder just as a
    // factory returning null does.
    const Factory factory = factories().value(panel.identifier);
    PrefsPane* pane = factory ? factory() : nullptr;
    if (!pane) pane = new PrefsPlaceholderPane(panel.title);
    pane->setPanel(panel);
    return pane;
}
