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

QWidget* PrefsPaneFactories::make(const QString& panelID, const QString& title) {
    const Factory factory = factories().value(panelID);
    QWidget* pane = factory ? factory() : nullptr;
    return pane ? pane : new PrefsPlaceholderPane(title);
}
