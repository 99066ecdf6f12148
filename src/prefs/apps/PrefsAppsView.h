#pragma once

#include <QWidget>
#include <memory>

class AllAppsList;
class AppListModel;
class AppsViewModel;
class MonitoredAppsList;
class QLabel;
class QLineEdit;
class QToolButton;

// The Apps pane: the installed applications with a search field on the left, the monitored ones with
// their count on the right. Each pane has a model of its own, which reads the settings and the
// installed applications when the pane is made.
class PrefsAppsView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize minimumPaneSize{600, 400};

    explicit PrefsAppsView(QWidget* parent = nullptr);
    ~PrefsAppsView() override;

    AppsViewModel& model() const { return *apps; }
    QLineEdit* searchField() const { return search; }
    QToolButton* clearSearchButton() const { return clearSearch; }
    AllAppsList* allAppsList() const { return allList; }
    MonitoredAppsList* monitoredAppsList() const { return monitoredList; }
    QLabel* countBadge() const { return badge; }
    QLabel* noMatchNote() const { return noMatch; }
    QWidget* emptyNote() const { return empty; }

private:
    QWidget* allAppsColumn();
    QWidget* monitoredAppsColumn();
    void showSearch();
    void showSelection();

    std::unique_ptr<AppsViewModel> apps;
    std::unique_ptr<AppListModel> allRows;
    std::unique_ptr<AppListModel> monitoredRows;
    QLineEdit* search = nullptr;
    QToolButton* clearSearch = nullptr;
    AllAppsList* allList = nullptr;
    MonitoredAppsList* monitoredList = nullptr;
    QLabel* badge = nullptr;
    QLabel* noMatch = nullptr;
    QWidget* empty = nullptr;
};
