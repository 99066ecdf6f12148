#pragma once

#include <QWidget>

class QVBoxLayout;

class OnboardingViewModel;

// One step of first-time setup: a view on the setup's view model, which holds every choice. The container
// makes a fresh view each time the step comes on screen and deletes it once it has left, so a view keeps
// nothing the user chose. It lays itself out in the container's step area (620 points wide, the window's
// height less 158 high); most begin with makeStepTitle and makeStepText. A step is added with its view
// and one line in makeStepView's table.
class OnboardingStepView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStepView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    // Told whether the whole step scrolls, at the height it prefers, because even its least height does
    // not fit the step area: a part that scrolls by itself must then show whole, or two scroll bars show.
    virtual void setScrollsWhole(bool) {}

protected:
    // Where a step puts what follows its heading: a column with the same spacing that scrolls below the
    // heading when the window is too short for the step, so the heading stays in view.
    QVBoxLayout* scrollingBody(QVBoxLayout* column);

    OnboardingViewModel& viewModel;
};
