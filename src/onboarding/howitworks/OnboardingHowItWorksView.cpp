/*
 * Lays out the title, text, tab row and demonstration area of this step, and exchanges the
 * demonstration when the tab changes. A chosen segment only writes to the view model; its
 * howItWorksTabChanged signal then leads to tabChanged, which records the view, moves the segments
 * and slides a new demonstration in over the old. The constructor makes the first demonstration
 * directly and connects the signals afterwards, so the opening tab neither slides nor is recorded.
 */
#include "onboarding/howitworks/OnboardingHowItWorksView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/howitworks/ControlTabContent.h"
#include "onboarding/howitworks/CustomizeTabContent.h"
#include "onboarding/howitworks/TrackAppsTabContent.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "ui/FillingHolder.h"
#include "ui/Look.h"
#include "ui/ReadingOrder.h"
#include "ui/SegmentedControl.h"
#include "ui/SlideTransition.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int areaHeight = 340;
constexpr int tabsWidth = 280;

// The rounded, faintly filled and framed place the demonstrations play in.
class DemonstrationArea : public FillingHolder {
public:
    using FillingHolder::FillingHolder;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen is centred on its path; moving the path in by half a pixel keeps the
        // whole frame inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Look::withAlpha(Look::primary(palette()), 0.06), 1));
        painter.setBrush(Look::withAlpha(Look::controlBackground(palette()), 0.3));
        painter.drawRoundedRect(box, Look::cardRadius, Look::cardRadius);
    }
};

// Turns a segment's index into a tab, while int(tab) is used for the way back. This order, the
// order of the segments' titles and the values of the enum must therefore agree.
constexpr HowItWorksTab allTabs[] = {HowItWorksTab::trackApps, HowItWorksTab::customize,
                                     HowItWorksTab::control};
} // namespace

OnboardingHowItWorksView::OnboardingHowItWorksView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , tabs(new SegmentedControl({howItWorksTabTitle(HowItWorksTab::trackApps),
                                 howItWorksTabTitle(HowItWorksTab::customize),
                                 howItWorksTabTitle(HowItWorksTab::control)},
                                this))
    , demonstrationArea(new DemonstrationArea(this)) {
    // Must be read before makeDemonstration runs below, which passes it to the Customize tab. A
    // setting that was never stored counts as false.
    legacyGlow = AppConfig::shared().loadSettings().cursorUseLegacyGlowBorder.value_or(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(makeStepTitle(QStringLiteral("How Quillmere works"), this));
    // From here on column is the layout returned by scrollingBody, so the rows that follow go
    // there and not beside the title.
    column = scrollingBody(column);
    column->addWidget(makeStepText(
        QStringLiteral(
            "Quillmere is a simple and clever tool to improve your productivity by taking advantage of "
            "the space around your mouse pointer, which is the spot on-screen that people look at "
            "most frequently."),
        12, this));
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 20, 0, 0);
    tabs->setFixedWidth(tabsWidth);
    tabs->setAccessibleName(QStringLiteral("How It Works"));
    for (int i = 0; i < tabs->count(); ++i)
        tabs->segment(i)->setAccessibleName(tabs->segment(i)->text());
    tabRow->addStretch(1);
    tabRow->addWidget(tabs);
    tabRow->addStretch(1);
    column->addLayout(tabRow);
    demonstrationArea->setFixedHeight(areaHeight);
    column->addWidget(demonstrationArea);
    column->addStretch(1);
    // Comes after the last row is added, so that the layout it follows is complete.
    ReadingOrder::followLayout(column->parentWidget());

    tabs->setCurrentIndex(int(viewModel.howItWorksTab()));
    current = makeDemonstration(viewModel.howItWorksTab());
    // Inside the lambda a plain viewModel would name the constructor's parameter, which is not
    // captured; this-> reaches the member instead.
    connect(tabs, &SegmentedControl::activated, this,
            [this](int index) { this->viewModel.setHowItWorksTab(allTabs[index]); });
    connect(&viewModel, &OnboardingViewModel::howItWorksTabChanged, this,
            &OnboardingHowItWorksView::tabChanged);
}

// The new widget is a child of the demonstration area, which owns it. Each tab value needs a case
// here, since made is used unchecked after the switch.
QWidget* OnboardingHowItWorksView::makeDemonstration(HowItWorksTab tab) {
    QWidget* made = nullptr;
    switch (tab) {
    case HowItWorksTab::trackApps:
        made = new TrackAppsTabContent(demonstrationArea);
        break;
    case HowItWorksTab::customize:
        made = new CustomizeTabContent(legacyGlow, demonstrationArea);
        break;
    case HowItWorksTab::control:
        made = new ControlTabContent(demonstrationArea);
        break;
    }
    // The size is given at once so that a slide starts with a demonstration that already fills the
    // area. show() is needed because Qt leaves a child hidden when it is added to a parent already
    // on screen.
    made->resize(demonstrationArea->size());
    made->show();
    return made;
}

// The step that follows Control resets the tab as it takes over; that is no tab the user viewed.
void OnboardingHowItWorksView::tabChanged(HowItWorksTab tab) {
    if (viewModel.currentStep() != OnboardingStep::howItWorks) return;
    QMAnalytics::shared().capture(AnalyticsEvent::onboardingTabViewed,
                                  QVariantMap{{AnalyticsProperty::tabName, howItWorksTabTitle(tab)}});
    // The change may come from somewhere other than the segments, such as the Back and Next
    // buttons, so they are brought into line here.
    tabs->setCurrentIndex(int(tab));
    // A slide still running is taken to its end first; otherwise two slides would move the same
    // demonstration at once, as the one coming in is about to become the one going out. The
    // QPointer is null once the earlier animation is deleted.
    if (transition) transition->setCurrentTime(transition->duration());
    QWidget* outgoing = current;
    current = makeDemonstration(tab);
    transition =
        SlideTransition::run(current, outgoing, demonstrationArea->width(), Motion::setupTabChange, this);
}
