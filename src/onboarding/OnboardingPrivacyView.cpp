/*
 * Offers two linked choices whose state lives in the view model rather than in the checkboxes. A
 * user's click emits toggled, the matching setter writes the flags, and mirror() copies both flags
 * back to the boxes. After either setter has run, the experimental flag is on only if the
 * analytics flag is on too. The flags are plain fields read by mirror() alone, so a change made to
 * them elsewhere does not show until mirror() runs again.
 */
#include "onboarding/OnboardingPrivacyView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/LinkButton.h"
#include "ui/Look.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The explanation lines up under the checkbox's label.
constexpr int explanationIndent = 20;
} // namespace

OnboardingPrivacyView::OnboardingPrivacyView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , analyticsBox(
          new QCheckBox(QStringLiteral("Share anonymous usage analytics to improve Quillmere"), this))
    , experimentalBox(new QCheckBox(QStringLiteral("Preview new and experimental features"), this))
    , privacyPolicyLink(new LinkButton(QStringLiteral("Read our Privacy Policy"), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(makeStepTitle(QStringLiteral("Help us improve Quillmere"), this));
    heading->addWidget(makeStepText(
        QStringLiteral(
            "We rely on anonymized usage data to improve how Quillmere works and also respect your "
            "privacy. The data we collect helps us to resolve bugs and to understand how people "
            "engage with current and upcoming features."),
        13, this));
    column->addLayout(heading);
    // The heading stays in the outer column; the choices and the policy link go into the layout
    // returned here.
    column = scrollingBody(column);

    auto* choices = new QVBoxLayout;
    choices->setContentsMargins(24, 12, 24, 0);
    choices->setSpacing(20);
    choices->addWidget(
        choice(analyticsBox, QStringLiteral("Helps us understand how Quillmere is used so we can "
                                            "make it better. No personal data is collected.")));
    choices->addWidget(
        choice(experimentalBox, QStringLiteral("Get early access to features in development. Requires "
                                               "anonymous usage analytics to be shared.")));
    column->addLayout(choices);
    column->addStretch(1);
    privacyPolicyLink->setFont(Look::relative(this, 12));
    privacyPolicyLink->setAccessibleName(privacyPolicyLink->text());
    // Decided once during construction, so the link stays hidden if there is no page at that time.
    privacyPolicyLink->setVisible(viewModel.hasPrivacyPolicyPage());
    column->addWidget(privacyPolicyLink, 0, Qt::AlignHCenter);

    connect(analyticsBox, &QCheckBox::toggled, this, &OnboardingPrivacyView::setAnalytics);
    connect(experimentalBox, &QCheckBox::toggled, this, &OnboardingPrivacyView::setExperimental);
    connect(privacyPolicyLink, &QPushButton::clicked, this, [&viewModel] { viewModel.openPrivacyPolicy(); });
    // Shows the choices already held by the view model, so a view built anew starts from them and
    // not from empty boxes.
    mirror();
}

// Puts a box and its explanation into one row widget, which the caller must add to a layout. The
// box was created as a child of the view and becomes a child of the row here.
QWidget* OnboardingPrivacyView::choice(QCheckBox* box, const QString& explanation) {
    auto* row = new QWidget(this);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    box->setParent(row);
    box->setFont(Look::relative(this, 13));
    box->setAccessibleName(box->text());
    QLabel* text = makeStepText(explanation, 11, row);
    text->setContentsMargins(explanationIndent, 0, 0, 0);
    Look::makeSecondary(text);
    // The explanation is a separate label, so it is also attached to the box for a screen reader
    // to give along with it.
    box->setAccessibleDescription(explanation);
    layout->addWidget(box);
    layout->addWidget(text);
    return row;
}

// Turning the analytics off turns the preview off too.
void OnboardingPrivacyView::setAnalytics(bool on) {
    viewModel.analyticsOptedIn = on;
    // With both choices on, unticking the analytics clears both flags, and mirror() then unticks
    // the preview box. Ticking the analytics leaves the preview as it was.
    if (!on) viewModel.experimentalFeaturesOptedIn = false;
    mirror();
}

// The preview needs the analytics: turning it on turns them on.
void OnboardingPrivacyView::setExperimental(bool on) {
    viewModel.experimentalFeaturesOptedIn = on;
    // With both choices off, ticking the preview sets both flags, and mirror() then ticks the
    // analytics box. Unticking the preview leaves the analytics on.
    if (on) viewModel.analyticsOptedIn = true;
    mirror();
}

void OnboardingPrivacyView::mirror() {
    // setChecked() emits toggled when the state changes, which would call the setters again from
    // inside this update. The blockers hold back the signals of both boxes until the method
    // returns, for every listener and not just this view.
    const QSignalBlocker quietAnalytics(analyticsBox);
    const QSignalBlocker quietExperimental(experimentalBox);
    analyticsBox->setChecked(viewModel.analyticsOptedIn);
    experimentalBox->setChecked(viewModel.experimentalFeaturesOptedIn);
}
