#include "onboarding/OnboardingContainerView.h"

#include "onboarding/OnboardingNavigationBar.h"
#include "onboarding/OnboardingProgressBar.h"
#include "onboarding/OnboardingStepView.h"
#include "onboarding/OnboardingStepViews.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/TimeScale.h"

#include <QGraphicsOpacityEffect>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// Keeps every child at the holder's full size, so a step view always fills the step area.
class StepHolder : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override {
        for (QObject* child : children()) {
            if (auto* view = qobject_cast<QWidget*>(child)) view->resize(size());
        }
    }
};

QPropertyAnimation* animation(QObject* target, const QByteArray& property, const QVariant& from,
                              const QVariant& to) {
    auto* move = new QPropertyAnimation(target, property);
    TimeScale::apply(*move, Motion::setupStepChange);
    move->setStartValue(from);
    move->setEndValue(to);
    return move;
}

} // namespace

OnboardingContainerView::OnboardingContainerView(OnboardingViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , progressBar(new OnboardingProgressBar(this))
    , navigationBar(new OnboardingNavigationBar(
          viewModel, [this] { completeFlow(); }, this))
    , stepContent(new StepHolder(this))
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

    current = makeStepView(viewModel, stepContent);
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
    alert->open();
}

void OnboardingContainerView::showStep() {
    progressBar->setCurrentStep(viewModel.currentStep());
    QWidget* outgoing = current;
    current = makeStepView(viewModel, stepContent);
    current->resize(stepContent->size());
    current->show();
    slideIn(current, outgoing);
}

// The new step comes in from the trailing edge and fades in; the old one leaves towards the leading
// edge, fading out, and is deleted when it has gone.
void OnboardingContainerView::slideIn(QWidget* incoming, QWidget* outgoing) {
    // A change during a change first finishes the running one, so no step view is left behind.
    if (transition) transition->setCurrentTime(transition->duration());
    auto* group = new QParallelAnimationGroup(this);
    transition = group;
    const int width = stepContent->width();
    group->addAnimation(animation(incoming, "pos", QPoint(width, 0), QPoint(0, 0)));
    auto* fadeIn = new QGraphicsOpacityEffect(incoming);
    incoming->setGraphicsEffect(fadeIn);
    group->addAnimation(animation(fadeIn, "opacity", 0.0, 1.0));
    if (outgoing) {
        group->addAnimation(animation(outgoing, "pos", QPoint(0, 0), QPoint(-width, 0)));
        auto* fadeOut = new QGraphicsOpacityEffect(outgoing);
        outgoing->setGraphicsEffect(fadeOut);
        group->addAnimation(animation(fadeOut, "opacity", 1.0, 0.0));
        // Gone from the screen at once, deleted once the change that led here has returned.
        connect(group, &QAbstractAnimation::finished, outgoing, [outgoing] {
            outgoing->hide();
            outgoing->deleteLater();
        });
        outgoing->setEnabled(false);
    }
    connect(group, &QAbstractAnimation::finished, incoming,
            [incoming] { incoming->setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
