/*
 * Builds the closing page: a check mark and heading, a scrolling text part with a picture of the
 * tray, and a box with the start-up switch below it. The switch takes its first state from the
 * view model and reports later changes directly to it. The check mark has a colour of its own,
 * which is worked out again whenever the palette changes.
 */
#include "onboarding/OnboardingFinishView.h"

#include "onboarding/MenuBarScreenCornerMockup.h"
#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/Look.h"
#include "ui/RoundedBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

OnboardingFinishView::OnboardingFinishView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , launchAtStartup(new QCheckBox(QStringLiteral("Launch Quillmere on startup"), this))
    , checkmark(new QLabel(QStringLiteral("✔"), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addStretch(1);
    checkmark->setFont(Look::sized(this, 40));
    checkmark->setAlignment(Qt::AlignHCenter);
    checkmark->setAccessibleName(QStringLiteral("Done"));
    column->addWidget(checkmark);
    QLabel* title = makeStepTitle(QStringLiteral("You're All Set!"), this);
    title->setFont(Look::relative(this, 26, QFont::Bold));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    // What follows the heading scrolls on a screen too short for the step; where there is room it takes
    // the height it needs, and the stretches above and below keep the step centred.
    QVBoxLayout* body = scrollingBody(column);
    // The index count() - 1 means the last item at this moment, so this line has to stay directly
    // after scrollingBody() and before anything more is added to the column.
    column->setStretch(column->count() - 1, 0);
    QLabel* where = makeStepText(
        QStringLiteral("Quillmere lives in your panel's system tray when it's running. Click the "
                       "Quillmere icon to access all features and settings."),
        13, this);
    Look::makeSecondary(where);
    // The font is read back from the label so that the size makeStepText() gave it is kept and
    // only the weight changes.
    QFont headline = where->font();
    headline.setBold(true);
    where->setFont(headline);
    body->addWidget(where);
    auto* mockup = new QHBoxLayout;
    mockup->setContentsMargins(60, 0, 60, 0);
    mockup->addWidget(new MenuBarScreenCornerMockup(this));
    body->addLayout(mockup);
    // Many desktops have no tray; starting Quillmere again is the way in there.
    QLabel* withoutTray =
        makeStepText(QStringLiteral("No system tray on your desktop? Start Quillmere again from "
                                    "your application menu to open its settings."),
                     12, this);
    Look::makeSecondary(withoutTray);
    body->addWidget(withoutTray);
    // Pairs with the stretch at the top: spare height is shared equally, so 200 spare points put
    // 100 above the heading and 100 between the text and the box.
    column->addStretch(1);

    auto* options = new RoundedBox(Look::boxRadius, 0.3, this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(20, 20, 20, 20);
    launchAtStartup->setAccessibleName(launchAtStartup->text());
    // Set before the signal is connected, so showing the present state does not call
    // setLaunchAtStartup() as if the user had clicked.
    launchAtStartup->setChecked(viewModel.launchAtStartup());
    optionsLayout->addWidget(launchAtStartup);
    column->addWidget(options, 0, Qt::AlignHCenter);
    connect(launchAtStartup, &QCheckBox::toggled, &viewModel, &OnboardingViewModel::setLaunchAtStartup);
    applyColours();
}

// The green is chosen from the view's own palette, which follows the theme, and only the text
// colour of the label's palette is replaced. Setting the label's palette notifies the label, not
// this view, so changeEvent() does not start a loop.
void OnboardingFinishView::applyColours() {
    QPalette green = checkmark->palette();
    green.setColor(QPalette::WindowText, Look::green(palette()));
    checkmark->setPalette(green);
}

void OnboardingFinishView::changeEvent(QEvent* event) {
    OnboardingStepView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
}
