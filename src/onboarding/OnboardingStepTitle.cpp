/*
 * Builds the labels of the setup steps, all wrapping and all sized through Look::relative.
 */
#include "onboarding/OnboardingStepTitle.h"

#include "ui/Look.h"

QLabel* makeStepTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setFont(Look::relative(title, 24, QFont::Bold));
    // Set once from the same text; a later setText on the label would not change the accessible
    // name.
    title->setAccessibleName(text);
    title->setWordWrap(true);
    return title;
}

QLabel* makeStepText(const QString& text, int pointSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Look::relative(label, pointSize));
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

QLabel* makeDemonstrationText(const QString& text, int topMargin, QWidget* parent) {
    QLabel* label = makeStepText(text, 12, parent);
    label->setContentsMargins(20, topMargin, 20, 0);
    return label;
}
