/*
 * Lays out the permissions step and passes the view model's answers on to two rows. Status flows
 * one way: permissionsChanged calls refresh(), which reads the view model and sets both rows.
 * Clicks flow the other way, as Enable and the help link ask the view model to open a page. A
 * click does not mark a permission as granted; the row changes when refresh() next reads a
 * different answer.
 */
#include "onboarding/OnboardingPermissionsView.h"

#include "onboarding/OnboardingPermissionRow.h"
#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/LinkButton.h"
#include "ui/Look.h"
#include "ui/SystemSettingsLink.h"

#include <QVBoxLayout>

// The row and link callbacks keep a reference to the view model, so it must outlive this view. The
// fields accessibilityRow and inputMonitoringRow hold the rows titled "Notifications" and "Pointer
// and Keys".
OnboardingPermissionsView::OnboardingPermissionsView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , accessibilityRow(new OnboardingPermissionRow(
          1, SymbolIcon::Symbol::bellFill, Look::blue, QStringLiteral("Notifications"),
          QStringLiteral("Lets Quillmere see when apps send notifications, on the session bus (D-Bus)"),
          [&viewModel] { viewModel.openURL(SystemSettingsLink::accessibility); }, this))
    , inputMonitoringRow(new OnboardingPermissionRow(
          2, SymbolIcon::Symbol::keyboardBadgeEyeFill, Look::gray, QStringLiteral("Pointer and Keys"),
          QStringLiteral("Lets Quillmere follow the pointer and respond to keyboard shortcuts, through X "
                         "input (XInput 2)"),
          [&viewModel] { viewModel.openURL(SystemSettingsLink::inputMonitoring); }, this))
    , helpLink(new LinkButton(QStringLiteral("Learn More && Help…"), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(makeStepTitle(QStringLiteral("Grant System Permissions"), this));
    // From here column means the layout that scrollingBody() returns. The title was added before
    // and stays in the outer column, while the text, rows and link go into the returned one.
    // Moving a line across this one moves its widget between the two.
    column = scrollingBody(column);
    auto* intro = new QVBoxLayout;
    intro->setSpacing(10);
    intro->addWidget(makeStepText(
        QStringLiteral("Quillmere needs two things from your desktop session: its session bus, to see "
                       "notifications, and X input, to follow the pointer and the keys. For each one below "
                       "that is missing, click \"Enable…\" to see what provides it."),
        12, this));
    QLabel* reassurance = makeStepText(
        QStringLiteral("Quillmere checks again every few seconds. Don't worry, you won't lose any progress "
                       "here."),
        12, this);
    Look::makeSecondary(reassurance);
    intro->addWidget(reassurance);
    column->addLayout(intro);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    rows->addWidget(accessibilityRow);
    rows->addWidget(inputMonitoringRow);
    column->addLayout(rows);
    // The button's text doubles the ampersand because a single one would mark a shortcut key. The
    // spoken name is not parsed that way and takes just one.
    helpLink->setAccessibleName(QStringLiteral("Learn More & Help…"));
    connect(helpLink, &QPushButton::clicked, this, [&viewModel] { viewModel.openSupportPage(); });
    // Asked once, while the view is built, so the link does not appear or vanish later.
    helpLink->setVisible(viewModel.hasSupportPage());
    column->addWidget(helpLink, 0, Qt::AlignLeft);
    // Takes up the spare height, so the content stays together at the top.
    column->addStretch(1);

    connect(&viewModel, &OnboardingViewModel::permissionsChanged, this, &OnboardingPermissionsView::refresh);
    // Fills in the rows at once, since their status texts are empty until the first call and the
    // signal may not come for a while.
    refresh();
}

void OnboardingPermissionsView::refresh() {
    // The second argument is fixed, so this row is either granted or not and never shows a limit.
    accessibilityRow->setEnabledState(viewModel.accessibilityEnabled(), false);
    // The limit can be passed on without a check, since the row ignores it while the permission is
    // not granted.
    inputMonitoringRow->setEnabledState(viewModel.inputMonitoringEnabled(),
                                        viewModel.inputMonitoringLimited());
}
