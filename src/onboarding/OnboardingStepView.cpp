/*
 * Keeps the view model for the steps and builds the scrolling column below a step's heading.
 */
#include "onboarding/OnboardingStepView.h"

#include "ui/ScrollingColumn.h"

#include <QScrollArea>
#include <QVBoxLayout>

OnboardingStepView::OnboardingStepView(OnboardingViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel(viewModel) {}

QVBoxLayout* OnboardingStepView::scrollingBody(QVBoxLayout* column) {
    auto* scroller = ScrollingColumn::make(this);
    column->addWidget(scroller, 1);
    // The cast holds only while ScrollingColumn::make gives its inner widget a QVBoxLayout.
    auto* body = static_cast<QVBoxLayout*>(scroller->widget()->layout());
    body->setSpacing(column->spacing());
    return body;
}
