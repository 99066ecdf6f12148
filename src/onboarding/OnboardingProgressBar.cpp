/*
 * Paints a centred row of dots, one per setup step, and fades those that change between lit and
 * dim. setCurrentStep() keeps the old number of lit dots, stores the new step and starts a single
 * animation from 0 to 1. Each new value asks for a repaint, and paintEvent() gets each dot's
 * colour from dotColour(). No state is kept per dot, since the old and new counts tell which dots
 * change.
 */
#include "onboarding/OnboardingProgressBar.h"

#include "ui/Look.h"
#include "ui/TimeScale.h"

#include <QPainter>

namespace {
constexpr int dotSize = 8;
constexpr int dotSpacing = 12;
constexpr int dotCount = int(OnboardingSteps::all.size());

// Mixes each channel in a straight line, where part 0 gives from and part 1 gives to. Alpha is
// mixed too, because dim dots are translucent: a quarter of the way from 0.3 to 1.0 it is 0.475.
QColor blend(const QColor& from, const QColor& to, double part) {
    const auto along = [part](double a, double b) { return a + (b - a) * part; };
    return QColor::fromRgbF(along(from.redF(), to.redF()), along(from.greenF(), to.greenF()),
                            along(from.blueF(), to.blueF()), along(from.alphaF(), to.alphaF()));
}
} // namespace

OnboardingProgressBar::OnboardingProgressBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("onboarding.progressBar"));
    setAccessibleName(QStringLiteral("Setup progress"));
    setFixedHeight(dotSize);
    fading.setStartValue(0.0);
    fading.setEndValue(1.0);
    connect(&fading, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The step is unchanged here, so no fade starts; the call sets the first spoken description.
    setCurrentStep(step);
}

void OnboardingProgressBar::setCurrentStep(OnboardingStep newStep) {
    // A change during a fade lets the dot that was fading take its new colour at once.
    previouslyLit = litDots();
    // litDots() depends on step, so the old count had to be taken before this line. Going from two
    // lit dots to three, only the dot at index 2 differs between the counts and fades.
    step = newStep;
    setAccessibleDescription(QStringLiteral("Step %1 of %2").arg(litDots()).arg(dotCount));
    // start() does nothing on a running animation, so a fade in progress must be stopped before it
    // can begin again from 0.
    fading.stop();
    if (previouslyLit != litDots()) {
        TimeScale::apply(fading, Motion::setupProgressDot);
        fading.start();
    }
    update();
}

QColor OnboardingProgressBar::dotColour(int index) const {
    const QColor lit = Look::accent(palette());
    const QColor dim = Look::withAlpha(Look::gray(palette()), 0.3);
    const QColor now = index < litDots() ? lit : dim;
    // A stopped animation keeps its last value, so mixing with it could leave a dot between two
    // colours.
    if (fading.state() != QAbstractAnimation::Running) return now;
    const QColor before = index < previouslyLit ? lit : dim;
    return blend(before, now, fading.currentValue().toDouble());
}

int OnboardingProgressBar::litDots() const {
    return int(std::count_if(OnboardingSteps::all.begin(), OnboardingSteps::all.end(),
                             [this](OnboardingStep dot) { return int(dot) <= int(step); }));
}

QSize OnboardingProgressBar::sizeHint() const {
    // There is one gap fewer than there are dots: four dots would need 4 * 8 + 3 * 12 = 68 pixels.
    return {dotCount * dotSize + (dotCount - 1) * dotSpacing, dotSize};
}

void OnboardingProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int rowWidth = sizeHint().width();
    int x = (width() - rowWidth) / 2;
    for (int i = 0; i < dotCount; ++i, x += dotSize + dotSpacing) {
        painter.setBrush(dotColour(i));
        painter.drawEllipse(QRect(x, (height() - dotSize) / 2, dotSize, dotSize));
    }
}
