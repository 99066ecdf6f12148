#pragma once

#include "onboarding/OnboardingStepView.h"

class AllAppsList;
class AppPicker;
class MonitoredAppsList;
class QLabel;
class QLineEdit;
class QToolButton;

// Where the user picks the applications to monitor: every installed application with a search field
// on the left, the chosen ones on the right, in one rounded box of at most 300 points, whose lists scroll;
// where the whole step scrolls, the box shows every row instead. It only edits the view model's choice.
class OnboardingAppSelectionView : public OnboardingStepView {
    Q_OBJECT
public:
    explicit OnboardingAppSelectionView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    void setScrollsWhole(bool whole) override;

    AppPicker* picker;
    QLineEdit* searchField;
    QToolButton* clearButton;
    AllAppsList* allAppsList;
    QLabel* noMatches;
    MonitoredAppsList* selectedList;
    QLabel* selectedCount;
    QWidget* emptyState;

    static constexpr int boxMaximumHeight = 300;
};
