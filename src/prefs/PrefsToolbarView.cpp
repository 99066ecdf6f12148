#include "prefs/PrefsToolbarView.h"

#include "prefs/PrefsPanel.h"
#include "prefs/PrefsVC.h"
#include "prefs/PrefsWidgets.h"
#include "ui/ToolbarItemView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

PrefsToolbarView::PrefsToolbarView(PrefsVC* prefsVC, bool timerFeature, QWidget* parent)
    : QWidget(parent)
    , prefsVC(prefsVC) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch();
    for (const PrefsPanel& panel : PrefsPanel::all(timerFeature)) {
        auto* item = new ToolbarItemView(panel.title, panel.symbol, this);
        connect(item, &ToolbarItemView::clicked, this, [this, item] { itemTapped(item); });
        row->addWidget(item);
        items << item;
        identifiers << panel.identifier;
    }
    row->addStretch();
    column->addLayout(row);
    column->addWidget(divider(this));
}

ToolbarItemView* PrefsToolbarView::findToolbarItem(const QString& identifier) const {
    const qsizetype index = identifiers.indexOf(identifier);
    return index < 0 ? nullptr : items.at(index);
}

void PrefsToolbarView::itemTapped(ToolbarItemView* item) {
    if (selected) selected->setSelected(false);
    item->setSelected(true);
    selectItem(identifiers.at(items.indexOf(item)));
    selected = item;
}

void PrefsToolbarView::selectItem(const QString& identifier) {
    if (!prefsVC || !prefsVC->selectPanel(identifier)) return;
    prefsVC->resizeWindowForPanel(identifier, true);
    prefsVC->reportPrefTabView(identifier);
}

void PrefsToolbarView::selectStartupItem() {
    const std::optional<QString> startup = prefsVC ? prefsVC->startupPanelID : std::nullopt;
    if (!startup) {
        selected = items.isEmpty() ? nullptr : items.first();
        return;
    }
    ToolbarItemView* item = findToolbarItem(*startup);
    if (!item) return;
    item->setSelected(true);
    selectItem(*startup);
    selected = item;
}
