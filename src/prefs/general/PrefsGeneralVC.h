#pragma once

#include "settings/WatchedApp.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class KeyboardShortcutView;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The older general pane: the monitored applications in a table with an edit mode that ticks installed
// ones, the recorders of the show-items and clear-icons shortcuts, launch at login and the update
// check. No tab of the settings window opens it; it works wherever a caller puts it.
class PrefsGeneralVC : public QWidget {
    Q_OBJECT
public:
    // checkForUpdates runs the program's update check; without one the button does nothing.
    explicit PrefsGeneralVC(std::function<void()> checkForUpdates = {}, QWidget* parent = nullptr);

    KeyboardShortcutView* appIconsShortcutView = nullptr;
    QPointer<KeyboardShortcutView> clearAppIconsShortcutView;
    QTableWidget* appActivityTableView = nullptr;
    QLabel* numberOfAppsTextField = nullptr;
    QPushButton* editAppsListButton = nullptr;
    QCheckBox* runAtLoginCheckbox = nullptr;
    QPushButton* checkForUpdatesButton = nullptr;

    bool editingApps = false;
    // The pane's working copy of the monitored list, written on save.
    QList<WatchedApp> appList;
    QList<WatchedApp> fullAppList;

    void loadSettings();
    void loadInstalledApps();
    void saveSettings();
    void updateAppListSummary();
    void editingDidChange();
    void appCheckboxToggled(int row, bool on);
    void toggleRunAtLogin();
    void editAppsAction();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reloadTable();

    std::function<void()> checkForUpdates;
    bool reloading = false;
};
