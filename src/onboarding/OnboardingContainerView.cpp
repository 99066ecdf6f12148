#include "onboarding/OnboardingContainerView.h"

#include "onboarding/OnboardingNavigationBar.h"
#include "onboarding/OnboardingProgressBar.h"
#include "onboarding/OnboardingStepView.h"
#include "onboarding/OnboardingStepViews.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/DialogPlacement.h"
#include "ui/FillingHolder.h"
#include "ui/LeastHeightHolder.h"
#include "ui/ReadingOrder.h"
#include "ui/ScrollingColumn.h"
#include "ui/SlideTransition.h"

#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

OnboardingContainerView::OnboardingContainerView(OnboardingViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , progressBar(new OnboardingProgressBar(this))
    , navigationBar(new OnboardingNavigationBar(
          viewModel, [this] { completeFlow(); }, this))
    , stepContent(new FillingHolder(this))
    , viewModel(viewModel) {
    setObjectName(QStringLiteral("onboarding.container"));
    stepContent->setObjectName(QStringLiteral("onboarding.stepContent"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24);
    column->addWidget(progressBar);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(40, 50, 40, 8);
    content->addWidget(stepContent, 1);
    column->addLayout(content, 1);
    navigationBar->setFixedHeight(44);
    auto* bar = new QVBoxLayout;
    bar->setContentsMargins(40, 0, 40, 24);
    bar->addWidget(navigationBar);
    column->addLayout(bar);
    // Back and Next are read after the step above them.
    ReadingOrder::followLayout(this);

    OnboardingStepView* step = makeStepView(viewModel, stepContent);
    current = step;
    currentScroller = scrollerAround(step);
    progressBar->setCurrentStep(viewModel.currentStep());
    connect(&viewModel, &OnboardingViewModel::currentStepChanged, this, &OnboardingContainerView::showStep);
    connect(&viewModel, &OnboardingViewModel::desiredHeightChanged, this, [this](double height) {
        if (onHeightChange) onHeightChange(height);
    });
}

void OnboardingContainerView::completeFlow() {
    if (viewModel.completeOnboarding()) {
        if (onComplete) onComplete();
        return;
    }
    auto* alert =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Quillmere"),
                        QStringLiteral("Your choices could not be saved."), QMessageBox::Ok, window());
    alert->setInformativeText(
        QStringLiteral("Quillmere could not write its settings file, so first-time setup is not finished. "
                       "Make room on the disk, then click Get Started again."));
    alert->setAccessibleName(alert->text());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    DialogPlacement::place(alert, window());
    alert->open();
}

void OnboardingContainerView::showStep() {
    progressBar->setCurrentStep(viewModel.currentStep());
    QWidget* outgoing = currentScroller;
    OnboardingStepView* step = makeStepView(viewModel, stepContent);
    current = step;
    currentScroller = scrollerAround(step);
    currentScroller->resize(stepContent->size());
    currentScroller->show();
    slideIn(currentScroller, outgoing);
}

// A step whose part below its heading scrolls by itself fills the step area however short it is; the whole
// step scrolls only when even its least height does not fit.
QWidget* OnboardingContainerView::scrollerAround(OnboardingStepView* step) {
    auto* holder = new LeastHeightHolder(step);
    connect(holder, &LeastHeightHolder::scrollsChanged, step, &OnboardingStepView::setScrollsWhole);
    return ScrollingColumn::around(holder, stepContent);
}

// The new step comes in from the trailing edge and fades in; the old one leaves towards the leading
// edge, fading out.
void OnboardingContainerView::slideIn(QWidget* incoming, QWidget* outgoing) {
    // A change during a change first finishes the running one, so no step view is left behind.
    if (transition) transition->setCurrentTime(transition->duration());
    transition =
        SlideTransition::run(incoming, outgoing, stepContent->width(), Motion::setupStepChange, this);
}
