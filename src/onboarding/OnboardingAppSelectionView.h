#pragma once

#include <QWidget>

class OnboardingViewModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QToolButton;

// Where the user picks the applications to monitor: every installed application with a search field
// on the left, the chosen ones on the right. It only edits the view model's choice.
class OnboardingAppSelectionView : public QWidget {
    Q_OBJECT
public:
    OnboardingAppSelectionView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    // Built one pane after the other; events reach the filter before the second pane exists.
    QLineEdit* searchField = nullptr;
    QToolButton* clearButton = nullptr;
    QListWidget* allAppsList = nullptr;
    QLabel* noMatches = nullptr;
    QListWidget* selectedList = nullptr;
    QLabel* selectedCount = nullptr;
    QWidget* emptyState = nullptr;

    // A name as the lists show it: without the ".app" of a bundle's file name.
    static QString shownName(const QString& displayName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeAllAppsPane();
    QWidget* makeSelectedPane();
    void refreshAllApps();
    void refreshChecks();
    void refreshSelected();
    void toggleItem(QListWidgetItem* item);
    void removeSelectedRow(int row);

    OnboardingViewModel& viewModel;
    QStackedWidget* selectedStack = nullptr;
};
