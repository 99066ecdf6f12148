#pragma once

#include "prefs/PrefsPane.h"

#include <memory>

class AllAppsList;
class AppPicker;
class AppsViewModel;
class MonitoredAppsList;
class QLabel;
class QLineEdit;
class QToolButton;

// The Apps pane: the installed applications with a search field on the left, the monitored ones with
// their count on the right. Each pane has a model of its own, which reads the settings and the
// installed applications when the pane is made.
class PrefsAppsView : public PrefsPane {
    Q_OBJECT
public:
    static constexpr QSize minimumPaneSize{600, 400};

    explicit PrefsAppsView(QWidget* parent = nullptr);
    ~PrefsAppsView() override;

    AppsViewModel& model() const { return *apps; }
    QLineEdit* searchField() const;
    QToolButton* clearSearchButton() const;
    AllAppsList* allAppsList() const;
    MonitoredAppsList* monitoredAppsList() const;
    QLabel* countBadge() const;
    QLabel* noMatchNote() const;
    QWidget* emptyNote() const;

private:
    std::unique_ptr<AppsViewModel> apps;
    AppPicker* appPicker;
};
