#include "onboarding/OnboardingProgressBar.h"

#include "ui/Look.h"

#include <QPainter>

namespace {
constexpr int dotSize = 8;
constexpr int dotSpacing = 12;
constexpr int dotCount = int(OnboardingSteps::all.size());
} // namespace

OnboardingProgressBar::OnboardingProgressBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("onboarding.progressBar"));
    setAccessibleName(QStringLiteral("Setup progress"));
    setFixedHeight(dotSize);
    setCurrentStep(step);
}

void OnboardingProgressBar::setCurrentStep(OnboardingStep newStep) {
    step = newStep;
    setAccessibleDescription(QStringLiteral("Step %1 of %2").arg(litDots()).arg(dotCount));
    update();
}

int OnboardingProgressBar::litDots() const {
    return int(std::count_if(OnboardingSteps::all.begin(), OnboardingSteps::all.end(),
                             [this](OnboardingStep dot) { return int(dot) <= int(step); }));
}

QSize OnboardingProgressBar::sizeHint() const {
    return {dotCount * dotSize + (dotCount - 1) * dotSpacing, dotSize};
}

void OnboardingProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int rowWidth = sizeHint().width();
    int x = (width() - rowWidth) / 2;
    const QColor dim = Look::withAlpha(Look::gray(palette()), 0.3);
    const int lit = litDots();
    for (int i = 0; i < dotCount; ++i, x += dotSize + dotSpacing) {
        painter.setBrush(i < lit ? Look::accent(palette()) : dim);
        painter.drawEllipse(QRect(x, (height() - dotSize) / 2, dotSize, dotSize));
    }
}
