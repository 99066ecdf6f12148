#include "onboarding/OnboardingFinishView.h"

#include "onboarding/MenuBarScreenCornerMockup.h"
#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

OnboardingFinishView::OnboardingFinishView(OnboardingViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , launchAtStartup(new QCheckBox(QStringLiteral("Launch Quillmere on startup"), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addStretch(1);
    auto* check = new QLabel(QStringLiteral("✔"), this);
    QFont big = check->font();
    big.setPointSize(40);
    check->setFont(big);
    check->setStyleSheet(QStringLiteral("color: #34c759;"));
    check->setAlignment(Qt::AlignHCenter);
    check->setAccessibleName(QStringLiteral("Done"));
    column->addWidget(check);
    QLabel* title = makeStepTitle(QStringLiteral("You're All Set!"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(26);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    QLabel* where = makeStepText(
        QStringLiteral("Quillmere lives in your panel's system tray when it's running. Click the "
                       "Quillmere icon to access all features and settings."),
        13, this);
    where->setForegroundRole(QPalette::PlaceholderText);
    QFont headline = where->font();
    headline.setBold(true);
    where->setFont(headline);
    column->addWidget(where);
    auto* mockup = new QHBoxLayout;
    mockup->setContentsMargins(60, 0, 60, 0);
    mockup->addWidget(new MenuBarScreenCornerMockup(this));
    column->addLayout(mockup);
    // Many desktops have no tray; starting Quillmere again is the way in there.
    QLabel* withoutTray =
        makeStepText(QStringLiteral("No system tray on your desktop? Start Quillmere again from "
                                    "your application menu to open its settings."),
                     12, this);
    withoutTray->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(withoutTray);
    column->addStretch(1);

    auto* options = new QFrame(this);
    options->setObjectName(QStringLiteral("options"));
    options->setStyleSheet(
        QStringLiteral("#options { background: rgba(127, 127, 127, 0.12); border-radius: 8px; }"));
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(20, 20, 20, 20);
    launchAtStartup->setAccessibleName(launchAtStartup->text());
    launchAtStartup->setChecked(viewModel.launchAtStartup());
    optionsLayout->addWidget(launchAtStartup);
    column->addWidget(options, 0, Qt::AlignHCenter);
    connect(launchAtStartup, &QCheckBox::toggled, &viewModel, &OnboardingViewModel::setLaunchAtStartup);
}
