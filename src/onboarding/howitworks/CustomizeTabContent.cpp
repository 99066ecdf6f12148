/*
 * Cycles through example layouts, wiping from one to the next. Two previews lie on top of each
 * other and complementary masks split the area between them at a moving edge. One timer leads the
 * cycle: a hold, then sweep(), then settle(), which swaps the two previews' roles and starts the
 * next hold. The two indices, the two preview pointers and the wipe progress belong together, so
 * they must change in step or the wrong example appears.
 */
#include "onboarding/howitworks/CustomizeTabContent.h"

#include "onboarding/OnboardingStepTitle.h"
#include "settings/ClockFormatting.h"
#include "ui/TimeScale.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Slack between the planned end of the wipe and settle(), so the last step of the wipe can arrive
// before the pictures change roles.
constexpr int settleDelay = 50;
constexpr double samplePointerSize = 28;

using Fill = PreviewBackground::Fill;
} // namespace

const QList<CustomizeTabContent::LayoutConfig>& CustomizeTabContent::configurations() {
    // Built on the first call and kept, so the returned reference stays valid. The values are
    // matched to the fields of LayoutConfig by position, so their order matters.
    static const QList<LayoutConfig> examples{
        {70, 80, Orientation::horizontal, false, QStringLiteral("Icons only, bottom-right"), Qt::AlignHCenter,
         Fill::blueSolid, 1.0, 1.0, 1.0, -6, -8},
        {150, -120, Orientation::horizontal, true, QStringLiteral("Large icons, medium clock"), Qt::AlignLeft,
         Fill::purpleGradient, 2.0, 1.5, 1.0, -70, 50},
        {80, 50, Orientation::vertical, false, QStringLiteral("Vertical icons with transparency"),
         Qt::AlignHCenter, Fill::orangeGradient, 1.0, 1.0, 0.3, -6, -8},
        {0, 120, Orientation::horizontal, true, QStringLiteral("Large clock, normal icons"), Qt::AlignHCenter,
         Fill::greenSolid, 1.0, 2.0, 1.0, -6, -8},
    };
    return examples;
}

CustomizeTabContent::CustomizeTabContent(bool legacyGlowEnabled, QWidget* parent)
    : QWidget(parent)
    , legacyGlow(legacyGlowEnabled) {
    setAccessibleName(QStringLiteral("Customize"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QLabel* text = makeDemonstrationText(
        QStringLiteral(
            "You can fine-tune exactly where and how your monitored applications appear by your mouse "
            "pointer, or even display the current time and date."),
        16, this);
    column->addWidget(text);
    auto* area = new QWidget(this);
    area->setFixedSize(int(previewSize), int(previewSize));
    // No layout manages the area, so both previews sit at its origin and overlap, with the one
    // made second on top. Their fields are empty until showExamples() fills them.
    currentPreview = new LayoutLivePreviewView({}, area);
    nextPreview = new LayoutLivePreviewView({}, area);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 20, 0);
    row->addStretch(1);
    row->addWidget(area);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    wiping.setStartValue(0.0);
    wiping.setEndValue(1.0);
    connect(&wiping, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setWipeProgress(value.toDouble()); });
    showExamples();
}

LayoutLivePreviewView::Fields CustomizeTabContent::previewFields(const LayoutConfig& config) const {
    LayoutLivePreviewView::Fields fields;
    fields.placementOffsetX = config.offsetX;
    fields.placementOffsetY = config.offsetY;
    fields.orientation = config.orientation;
    fields.showClock = config.showClock;
    // The time is taken when the fields are filled, so a clock stands still while its example is
    // shown.
    fields.clockText = config.showClock ? formattedNow(ClockFormat::timeShort) : QString();
    fields.clockGlowColor = Qt::white;
    fields.legacyGlowEnabled = legacyGlow;
    fields.outlineStyle = OutlineStyle::solid;
    fields.containerAlignment = config.alignment;
    fields.previewSize = previewSize;
    fields.opacity = config.opacity;
    fields.background = config.background;
    fields.iconScale = config.iconScale;
    fields.clockScale = config.clockScale;
    fields.cursorOffsetX = config.cursorOffsetX;
    fields.cursorOffsetY = config.cursorOffsetY;
    fields.cursorSize = samplePointerSize;
    return fields;
}

// Both pictures, and where each shows: the current one left of the sweeping edge, the next one right.
void CustomizeTabContent::showExamples() {
    currentPreview->setFields(previewFields(configurations()[currentIndex]));
    nextPreview->setFields(previewFields(configurations()[nextIndex]));
    setWipeProgress(wipe);
}

void CustomizeTabContent::setWipeProgress(double progress) {
    wipe = progress;
    const int side = int(previewSize);
    // For a side of 200, a progress of 0.25 puts the edge at 150: the current picture keeps
    // columns 0 to 149 and the next one shows in 150 to 199. The edge therefore travels from right
    // to left.
    const int edge = int(std::lround((1 - wipe) * side));
    currentPreview->setMask(QRegion(0, 0, edge, side));
    nextPreview->setMask(QRegion(edge, 0, side - edge, side));
    // An empty mask shows all; the picture with nothing to show is hidden instead.
    currentPreview->setVisible(edge > 0);
    // At progress 0 the next picture is hidden, at 1 the current one.
    nextPreview->setVisible(edge < side);
}

void CustomizeTabContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) startCycle();
}

void CustomizeTabContent::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopCycle();
}

void CustomizeTabContent::startCycle() {
    // A restart begins from a clean hold, without a pending timer or a half-finished wipe from an
    // earlier cycle.
    stopCycle();
    // On a time scale of 0 every wait is over at once and the examples would never rest.
    if (TimeScale::milliseconds({holdDuration, QEasingCurve::Linear}) == 0) return;
    animationTimer.start(holdDuration, [this] { sweep(); });
}

void CustomizeTabContent::stopCycle() {
    // Both are stopped before the reset, or a later step of the wipe would move the edge again.
    // The indices stay, so the cycle resumes with the same example; a wipe cut short before
    // settle() goes back to the example it was leaving.
    animationTimer.stop();
    wiping.stop();
    setWipeProgress(0);
}

void CustomizeTabContent::sweep() {
    TimeScale::apply(wiping, {wipeDuration, QEasingCurve::InOutQuad});
    wiping.start();
    // The timer, not the end of the animation, brings on settle(), so stopping the timer is enough
    // to break the chain.
    animationTimer.start(wipeDuration + settleDelay, [this] { settle(); });
}

// The next example is already fully uncovered, so nothing visibly changes: its picture becomes the one
// below, and the other one is drawn now with the example after it, ready for the next sweep.
void CustomizeTabContent::settle() {
    currentIndex = nextIndex;
    // Wraps round: with four examples, 3 is followed by 0.
    nextIndex = (currentIndex + 1) % int(configurations().size());
    // After the swap currentPreview already holds the picture for the new currentIndex, so only
    // the other preview needs new fields.
    std::swap(currentPreview, nextPreview);
    // The swap left the next picture underneath; the incoming one belongs on top.
    nextPreview->raise();
    nextPreview->setFields(previewFields(configurations()[nextIndex]));
    nextPreview->picture();
    // Has to follow the swap: progress goes from 1 to 0 just as the roles change, so the same
    // picture stays in view. Before the swap it would bring the old example back.
    setWipeProgress(0);
    animationTimer.start(holdDuration, [this] { sweep(); });
}
