/*
 * Runs a settings pane with a table of watched applications, two shortcut recorders, a login
 * switch and an update button. The table has two modes: it lists appList, or while editing it
 * lists fullAppList with boxes that add to and remove from appList. Changes to the list stay in
 * memory until saveSettings writes the whole pane, which happens when the pane hides or the
 * clear-icons recorder changes. Installed applications are gathered once at construction, while
 * the stored settings are read at each showing.
 */
#include "prefs/general/PrefsGeneralVC.h"

#include "platform/common/InstalledApplications.h"
#include "platform/common/LoginItem.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/AppListModel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr std::int64_t appListShortcutID = 0;
constexpr std::int64_t clearIconsShortcutID = 3;

// With nothing stored the recorder is left as it is, not cleared.
void showStored(KeyboardShortcutView* view, const Settings::Shortcut& stored) {
    if (view && stored)
        view->setShortcut(KeyboardShortcutView::Shortcut{stored->keyCode, stored->modifierFlags});
}

// An empty recorder gives no definition, so saving it removes the stored shortcut.
Settings::Shortcut definition(const KeyboardShortcutView* view, std::int64_t identifier) {
    if (!view || !view->shortcut()) return std::nullopt;
    return CGSKeyboardShortcutDefinition{identifier, view->shortcut()->keyCode,
                                         view->shortcut()->modifierFlags, ShortcutAcquisitionPolicy::none};
}

KeyboardShortcutView* recorder(const QString& name, QWidget* parent) {
    auto* view = new KeyboardShortcutView(parent);
    view->setAccessibleName(name);
    return view;
}

} // namespace

PrefsGeneralVC::PrefsGeneralVC(std::function<void()> checkForUpdates, QWidget* parent)
    : QWidget(parent)
    , checkForUpdates(std::move(checkForUpdates)) {
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    numberOfAppsTextField = new QLabel(this);
    editAppsListButton = new QPushButton(this);
    header->addWidget(numberOfAppsTextField, 1);
    header->addWidget(editAppsListButton);
    layout->addLayout(header);

    appActivityTableView = new QTableWidget(0, 1, this);
    appActivityTableView->setAccessibleName(tr("Watched applications"));
    appActivityTableView->horizontalHeader()->hide();
    appActivityTableView->verticalHeader()->hide();
    appActivityTableView->horizontalHeader()->setStretchLastSection(true);
    appActivityTableView->setSelectionMode(QAbstractItemView::NoSelection);
    appActivityTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(appActivityTableView, 1);

    auto* form = new QFormLayout;
    appIconsShortcutView = recorder(tr("Show or hide items"), this);
    clearAppIconsShortcutView = recorder(tr("Clear app icons"), this);
    form->addRow(tr("Show or hide items:"), appIconsShortcutView);
    form->addRow(tr("Clear app icons:"), clearAppIconsShortcutView);
    layout->addLayout(form);

    runAtLoginCheckbox = new QCheckBox(tr("Launch at login"), this);
    checkForUpdatesButton = new QPushButton(tr("Check for Updates…"), this);
    layout->addWidget(runAtLoginCheckbox);
    layout->addWidget(checkForUpdatesButton, 0, Qt::AlignLeft);

    connect(editAppsListButton, &QPushButton::clicked, this, &PrefsGeneralVC::editAppsAction);
    // Connected to clicked rather than toggled, because setChecked does not emit clicked: showing
    // the current state in the box must not switch the login entry.
    connect(runAtLoginCheckbox, &QCheckBox::clicked, this, &PrefsGeneralVC::toggleRunAtLogin);
    // The bare name would mean the constructor's parameter, which has been moved from, so this->
    // picks the member. Without a callback the button does nothing.
    connect(checkForUpdatesButton, &QPushButton::clicked, this, [this] {
        if (this->checkForUpdates) this->checkForUpdates();
    });
    // The other recorder has no such connection: its combination is stored with the next save, at
    // the latest when the pane hides.
    connect(clearAppIconsShortcutView, &KeyboardShortcutView::shortcutChanged, this,
            &PrefsGeneralVC::saveSettings);
    // The signal also fires while reloadTable fills the rows. Taken for a user's click, each
    // ticked row would append its application to appList a second time.
    connect(appActivityTableView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!reloading && editingApps) appCheckboxToggled(item->row(), item->checkState() == Qt::Checked);
    });
    loadInstalledApps();
    updateAppListSummary();
}

void PrefsGeneralVC::loadInstalledApps() {
    QList<WatchedApp> found;
    // The identifier is drawn anew for each entry, so it cannot match an installed application
    // with a stored one. The comparisons further down go by bundleID for that reason.
    for (const DesktopEntry& entry : InstalledApplications::shared().applications())
        found.append(WatchedApp{QUuid::createUuid(),
                                AppListModel::resolveIcon({{}, {}, entry.id, entry.name}), entry.id,
                                entry.name});
    WatchedApp::sortByDisplayName(found);
    fullAppList = std::move(found);
}

void PrefsGeneralVC::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    appIconsShortcutView->setEnabled(true);
    // Asked again at each showing, since the login entry may have changed while the pane was
    // hidden.
    runAtLoginCheckbox->setChecked(LoginItem::isEnabled());
    loadSettings();
}

void PrefsGeneralVC::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Cleared before the table is rebuilt, because reloadTable picks its list by this flag. The
    // pane therefore comes back showing the watched applications.
    editingApps = false;
    editingDidChange();
    saveSettings();
}

void PrefsGeneralVC::loadSettings() {
    const Settings settings = AppConfig::shared().loadSettings();
    // The list comes first: showing a stored shortcut in the clear-icons recorder saves the pane, and
    // that save must not store a list not yet loaded.
    if (settings.cursorAppList) appList = *settings.cursorAppList;
    // This recorder has to be filled before the clear-icons one: the save which that one sets off
    // reads both, and would store this shortcut as missing.
    showStored(appIconsShortcutView, settings.cursorAppListShortcut);
    showStored(clearAppIconsShortcutView, settings.clearAppIconsShortcut);
    reloadTable();
    updateAppListSummary();
}

// Writes what the pane holds, not just what changed, so the list and both recorders must be loaded
// before it runs.
void PrefsGeneralVC::saveSettings() {
    AppConfig::shared().saveSettings([this](Settings& settings) {
        // Each save from here marks the list as chosen by hand, even when only a shortcut changed.
        settings.cursorAppListIsAutomatic = false;
        settings.cursorAppListShortcut = definition(appIconsShortcutView, appListShortcutID);
        settings.cursorAppList = appList;
        settings.clearAppIconsShortcut = definition(clearAppIconsShortcutView, clearIconsShortcutID);
    });
}

void PrefsGeneralVC::reloadTable() {
    // Restores the flag on every way out of the function.
    const QScopedValueRollback guard(reloading, true);
    QList<WatchedApp>& shown = editingApps ? fullAppList : appList;
    appActivityTableView->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        WatchedApp& app = shown[row];
        // Entries read from the settings carry no icon; the one found stays in the list.
        if (!app.icon) app.loadIcon();
        auto* item = new QTableWidgetItem(app.icon.value_or(QIcon()), app.shownName());
        item->setToolTip(AppListModel::plainToolTip(app.displayName));
        // Outside editing the items also get no check state, so the rows show no box.
        item->setFlags(Qt::ItemIsEnabled | (editingApps ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
        if (editingApps) {
            const bool selected =
                std::any_of(appList.cbegin(), appList.cend(),
                            [&app](const WatchedApp& listed) { return listed.bundleID == app.bundleID; });
            item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
        }
        // The table takes ownership of the item and deletes the one that stood there before, so
        // the rows need no clearing first.
        appActivityTableView->setItem(row, 0, item);
    }
}

void PrefsGeneralVC::updateAppListSummary() {
    editAppsListButton->setText(editingApps ? tr("Done") : tr("Edit"));
    // Read out alone, "Edit" would not say what is edited.
    editAppsListButton->setAccessibleName(editingApps ? tr("Done") : tr("Edit watched applications"));
    const qsizetype count = appList.size();
    // Only a count of one takes the singular; an empty list reads "Watching 0 Apps".
    numberOfAppsTextField->setText(
        QStringLiteral("Watching %1 %2").arg(count).arg(count == 1 ? "App" : "Apps"));
}

void PrefsGeneralVC::editAppsAction() {
    editingApps = !editingApps;
    editingDidChange();
}

// Expects editingApps to be set already: the table, the button and the captured event all follow
// from it.
void PrefsGeneralVC::editingDidChange() {
    reloadTable();
    updateAppListSummary();
    QMAnalytics::shared().capture(editingApps ? AnalyticsEvent::prefsEditAppListOpened
                                              : AnalyticsEvent::prefsEditAppListClosed);
}

// The row counts in fullAppList, which the table shows in the same order while editing. A watched
// application that is not installed has no row there, so editing leaves it in appList.
void PrefsGeneralVC::appCheckboxToggled(int row, bool on) {
    if (row < 0 || row >= fullAppList.size()) return;
    const WatchedApp& app = fullAppList[row];
    if (on) {
        appList.append(app);
    } else {
        const auto found = std::find_if(appList.begin(), appList.end(), [&app](const WatchedApp& listed) {
            return listed.bundleID == app.bundleID;
        });
        if (found != appList.end()) appList.erase(found);
    }
    // An appended application lands at the end, so the list is put back in display order. The
    // table needs no reload, as it is showing the other list.
    WatchedApp::sortByDisplayName(appList);
    updateAppListSummary();
}

// Decides by the entry itself and not by the box, which the click has already flipped.
void PrefsGeneralVC::toggleRunAtLogin() {
    // The box shows the entry as it is afterwards, so a failed write needs no message of its own.
    if (LoginItem::isEnabled())
        LoginItem::disable();
    else
        LoginItem::enable();
    runAtLoginCheckbox->setChecked(LoginItem::isEnabled());
}
