/*
 * Runs three panels in turn, driven by their completion callbacks and one timer. Showing the
 * widget rewinds the slides and, after a delay, sets phase 1; a finished panel calls reveal(),
 * which starts the next panel's slide and times the next phase, until the third one sets phase 4.
 * Slides and resizes both end in layoutPanels(), which works out all three places afresh from the
 * row's size and the reveal progress, so a resize in the middle of a slide needs no special
 * handling.
 */
#include "onboarding/howitworks/TrackAppsTabContent.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/howitworks/TrackAppsPanel1.h"
#include "onboarding/howitworks/TrackAppsPanel2.h"
#include "onboarding/howitworks/TrackAppsPanel3.h"
#include "ui/TimeScale.h"

#include <QEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int firstPhaseDelay = 500;
constexpr int nextPhaseDelay = 500;
constexpr Motion::Timing revealTiming{400, QEasingCurve::OutQuad};
} // namespace

TrackAppsTabContent::TrackAppsTabContent(QWidget* parent)
    : QWidget(parent)
    , panelRow(new QWidget(this)) {
    setAccessibleName(QStringLiteral("Track Apps"));
    panel1 = new TrackAppsPanel1(panelRow);
    panel2 = new TrackAppsPanel2(panelRow);
    panel3 = new TrackAppsPanel3(panelRow);
    // The panels have no layout, since they overlap until revealed; watching the row's resizes is
    // what keeps them fitted to it.
    panelRow->installEventFilter(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(panelRow, 1);
    QLabel* story = makeDemonstrationText(
        QStringLiteral(
            "When a monitored app triggers a notification or needs your attention, you'll see its icon "
            "appear by your mouse pointer. When you open that app to check on it, the icon by your "
            "mouse pointer will automatically disappear."),
        8, this);
    // The panels take the spare height: the paragraph's own margin keeps its last line off the edge.
    QMargins margins = story->contentsMargins();
    margins.setBottom(column->spacing());
    story->setContentsMargins(margins);
    column->addWidget(story);
    column->addStretch(0);

    for (auto& animation : reveals) {
        animation.setStartValue(0.0);
        animation.setEndValue(1.0);
        connect(&animation, &QVariantAnimation::valueChanged, this, &TrackAppsTabContent::layoutPanels);
    }
    // The first argument is an index into reveals, the second a phase: reveals[0] slides panel 2
    // and reveals[1] slides panel 3.
    panel1->onComplete = [this] { reveal(0, 2); };
    panel2->onComplete = [this] { reveal(1, 3); };
    panel3->onComplete = [this] { setPhase(4); };
}

double TrackAppsTabContent::revealProgress(int panel) const {
    if (panel <= 1) return 1;
    // Panels count from 1, so panel 2 reads reveals[0]; numbers above 3 are read as 3.
    const QVariantAnimation& animation = reveals[std::min(panel, 3) - 2];
    return animation.currentValue().isValid() ? animation.currentValue().toDouble() : 0;
}

void TrackAppsTabContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    sequenceTimer.stop();
    for (auto& animation : reveals) {
        animation.stop();
        animation.setCurrentTime(0);
    }
    setPhase(0);
    // Called outright because rewinding an animation that already stands at 0 emits no
    // valueChanged.
    layoutPanels();
    sequenceTimer.start(firstPhaseDelay, [this] { setPhase(1); });
}

void TrackAppsTabContent::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    sequenceTimer.stop();
}

// Phases 0 and 4 match no panel, so they tell all three to stop playing.
void TrackAppsTabContent::setPhase(int newPhase) {
    phase = newPhase;
    panel1->setPlaying(phase == 1);
    panel2->setPlaying(phase == 2);
    panel3->setPlaying(phase == 3);
}

// The panel after the one that finished slides in; the next phase comes a little later.
void TrackAppsTabContent::reveal(int index, int nextPhase) {
    QVariantAnimation& animation = reveals[index];
    TimeScale::apply(animation, revealTiming);
    animation.start();
    // The slide is given 400 ms and the phase 500, so the panel is in place shortly before it
    // starts to play.
    sequenceTimer.start(nextPhaseDelay, [this, nextPhase] { setPhase(nextPhase); });
}

bool TrackAppsTabContent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panelRow && event->type() == QEvent::Resize) layoutPanels();
    return QWidget::eventFilter(watched, event);
}

// A hidden panel waits, invisible, over the first one's place; revealed, it slides to its own.
void TrackAppsTabContent::layoutPanels() {
    const double width = (panelRow->width() - 2 * panelSpacing) / 3;
    const int height = panelRow->height();
    TrackAppsPanel* panels[] = {panel1, panel2, panel3};
    for (int i = 0; i < 3; ++i) {
        const double shown = revealProgress(i + 1);
        const double home = i * (width + panelSpacing);
        // In a row 924 wide each panel gets (924 - 24) / 3 = 300 and panel 3's home is 624; half
        // revealed, it stands at 312 with opacity 0.5. Each position is rounded from the exact
        // home, so rounding errors do not add up across the row.
        panels[i]->setGeometry(int(std::lround(home * shown)), 0, int(std::lround(width)), height);
        panels[i]->setRevealOpacity(shown);
    }
}
