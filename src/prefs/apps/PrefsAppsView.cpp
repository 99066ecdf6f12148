/*
 * Puts an application picker over a save-error label and ties the picker to a model the pane owns.
 * The model loads its lists as it is constructed, then goes to the picker by reference. From then
 * on its signals tell the picker which part to show again. The getters reach through to the
 * picker's own widgets.
 */
#include "prefs/apps/PrefsAppsView.h"

#include "prefs/apps/AppsViewModel.h"
#include "ui/AppPicker.h"
#include "ui/CountBadge.h"
#include "ui/SaveErrorLabel.h"
#include "ui/SearchField.h"
#include "ui/SymbolButton.h"

#include <QVBoxLayout>

namespace {
// Two columns with a divider between them, each with its header over a rule.
AppPicker::Style paneStyle() {
    // The outer margins are 24 and the inner ones 16; with no column spacing, the contents of the
    // two columns stand 16 + 16 = 32 apart.
    return {
        .allAppsMargins = {24, 24, 16, 24},
        .monitoredMargins = {16, 24, 24, 24},
        .columnSpacing = 0,
        .ruledHeaders = true,
        .headerHeight = 20,
        .searchRadius = 8,
        .searchGap = 12,
        .badgePadding = 8,
        .monitoredListGap = 12,
        .noMatchMargin = 20,
        .noMatchAlignment = Qt::AlignLeading,
        .empty = {.symbol = SymbolIcon::Symbol::appBadgeCheckmark,
                  .symbolSide = 24,
                  .symbolOpacity = 1,
                  .title = QObject::tr("No apps selected"),
                  .hint = QObject::tr("Select apps from the left to monitor them"),
                  .topMargin = 40,
                  .bottomMargin = 40},
        .rows = {.padding = {8, 4, 8, 4}, .spacing = 8, .checkSide = 14, .iconPlaceholder = true},
        .installedRowsHover = false,
        .boxOpacity = 0,
        .listScrollBars = Qt::ScrollBarAlwaysOn,
        .listLeastRows = 0,
    };
}
} // namespace

// The picker's initializer dereferences apps, so apps must stay declared before appPicker in the
// class.
PrefsAppsView::PrefsAppsView(QWidget* parent)
    : PrefsPane(parent)
    , apps(std::make_unique<AppsViewModel>())
    , appPicker(new AppPicker(*apps, paneStyle(), this)) {
    // The window keeps its panel width (584); the two columns share what it gives.
    setMinimumHeight(minimumPaneSize.height());
    auto* layout = new QVBoxLayout(this);
    // The picker's style brings its own margins, so the layout adds none.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appPicker);
    auto* saveError = new SaveErrorLabel(this);
    // The 24 on either side lines the message up with the picker's outer margins.
    saveError->setContentsMargins(24, 4, 24, 12);
    layout->addWidget(saveError);
    // A new search text and a new installed list both alter what the filter yields, so they share
    // one slot.
    connect(apps.get(), &AppsViewModel::searchTextChanged, appPicker, &AppPicker::showSearch);
    connect(apps.get(), &AppsViewModel::allAppsChanged, appPicker, &AppPicker::showSearch);
    connect(apps.get(), &AppsViewModel::selectedAppsChanged, appPicker, &AppPicker::showSelection);
}

// Members are destroyed before the QWidget base deletes its children, so without this the picker
// would outlive its model. Deleting a child also takes it off its parent's list, so it is not
// deleted twice.
PrefsAppsView::~PrefsAppsView() {
    // The picker shows the model, so it goes first.
    delete appPicker;
}

// This getter and those below ask the picker at each call, so none may be used once the destructor
// has deleted it.
QLineEdit* PrefsAppsView::searchField() const {
    return appPicker->searchField()->lineEdit();
}

QToolButton* PrefsAppsView::clearSearchButton() const {
    return appPicker->searchField()->clearButton();
}

AllAppsList* PrefsAppsView::allAppsList() const {
    return appPicker->allAppsList();
}

MonitoredAppsList* PrefsAppsView::monitoredAppsList() const {
    return appPicker->monitoredAppsList();
}

QLabel* PrefsAppsView::countBadge() const {
    return appPicker->countBadge();
}

QLabel* PrefsAppsView::noMatchNote() const {
    return appPicker->noMatchNote();
}

QWidget* PrefsAppsView::emptyNote() const {
    return appPicker->emptyNote();
}
