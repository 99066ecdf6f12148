/*
 * Builds a button per panel and turns presses into itemSelected signals carrying the panel's
 * identifier. The constructor fills items and identifiers in step, so an index found in one list
 * is valid in the other; both directions of lookup depend on that.
 */
#include "prefs/PrefsToolbarView.h"

#include "prefs/PrefsPanel.h"
#include "ui/Divider.h"
#include "ui/ToolbarItemView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PrefsToolbarView::PrefsToolbarView(const QList<PrefsPanel>& panels, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, topMargin, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch();
    for (const PrefsPanel& panel : panels) {
        auto* item = new ToolbarItemView(panel.title, panel.symbol, this);
        connect(item, &ToolbarItemView::clicked, this, [this, item] { itemTapped(item); });
        row->addWidget(item);
        items << item;
        identifiers << panel.identifier;
    }
    row->addStretch();
    column->addLayout(row);
    column->addWidget(new Divider(Qt::Horizontal, this));
}

ToolbarItemView* PrefsToolbarView::findToolbarItem(const QString& identifier) const {
    const qsizetype index = identifiers.indexOf(identifier);
    return index < 0 ? nullptr : items.at(index);
}

// The item must be one of this toolbar's own buttons, since its index picks the identifier.
void PrefsToolbarView::itemTapped(ToolbarItemView* item) {
    // Unmarking comes first, so pressing the selected button again leaves it marked.
    if (selected) selected->setSelected(false);
    item->setSelected(true);
    selected = item;
    // Emitted last, so a receiver asking selectedItem() already gets the new button.
    emit itemSelected(identifiers.at(items.indexOf(item)));
}

void PrefsToolbarView::selectStartupItem(const std::optional<QString>& startupPanelID) {
    if (!startupPanelID) {
        selected = items.isEmpty() ? nullptr : items.first();
        return;
    }
    ToolbarItemView* item = findToolbarItem(*startupPanelID);
    // An identifier without a button changes no selection and asks for no pane.
    if (!item) return;
    item->setSelected(true);
    selected = item;
    emit itemSelected(*startupPanelID);
}
