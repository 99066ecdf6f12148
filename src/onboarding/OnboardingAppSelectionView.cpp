/*
 * Lays out the onboarding step for choosing monitored apps: a title, an explanation and an
 * AppPicker in this step's own style. The picker works on the onboarding view model directly, and
 * two of the model's signals tell it when to show a new search text or selection. The view also
 * keeps pointers to widgets inside the picker.
 */
#include "onboarding/OnboardingAppSelectionView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/AppPicker.h"
#include "ui/CountBadge.h"
#include "ui/ReadingOrder.h"
#include "ui/SearchField.h"
#include "ui/SymbolButton.h"

#include <QVBoxLayout>

namespace {
// One rounded box holding both columns, without rules under the headers.
AppPicker::Style stepStyle() {
    // Designated initialisers must follow the order in which AppPicker::Style declares its fields,
    // so a new entry can't go just anywhere. The hint is translated at each call, in the language
    // set at that moment.
    return {
        .allAppsMargins = {12, 12, 12, 12},
        .monitoredMargins = {12, 12, 12, 12},
        .columnSpacing = 8,
        .ruledHeaders = false,
        .headerHeight = 0,
        .searchRadius = 6,
        .searchGap = 0,
        .badgePadding = 6,
        .monitoredListGap = 0,
        .noMatchMargin = 12,
        .noMatchAlignment = Qt::AlignHCenter,
        .empty = {.symbol = SymbolIcon::Symbol::plusCircleDashed,
                  .symbolSide = 32,
                  .symbolOpacity = 0.5,
                  .title = {},
                  .hint = QObject::tr("Select apps from the left"),
                  .topMargin = 40,
                  .bottomMargin = 0},
        .rows = {.padding = {8, 6, 8, 6}, .spacing = 10, .checkSide = 16, .iconPlaceholder = false},
        .installedRowsHover = true,
        .boxOpacity = 0.3,
        .listScrollBars = Qt::ScrollBarAsNeeded,
        .listLeastRows = 2,
    };
}
} // namespace

// The other members are read out of picker, so the class must declare picker before them: members
// are initialised in declaration order, whatever the order written here.
OnboardingAppSelectionView::OnboardingAppSelectionView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , picker(new AppPicker(viewModel, stepStyle(), this))
    , searchField(picker->searchField()->lineEdit())
    , clearButton(picker->searchField()->clearButton())
    , allAppsList(picker->allAppsList())
    , noMatches(picker->noMatchNote())
    , selectedList(picker->monitoredAppsList())
    , selectedCount(picker->countBadge())
    , emptyState(picker->emptyNote()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeStepTitle(QStringLiteral("Pick the apps you'd like to monitor"), this));
    column->addSpacing(8);
    column->addWidget(makeStepText(
        QStringLiteral(
            "When a monitored app triggers a notification or needs your attention, you'll see its icon "
            "appear by your mouse pointer. When you open that app to check on it, the icon by your mouse "
            "pointer will automatically disappear.\n\nYou can change which apps are monitored by "
            "Quillmere any time by going to Settings > Apps."),
        12, this));
    column->addSpacing(50);
    picker->setMaximumHeight(boxMaximumHeight);
    // With the only stretch factor, the picker takes the spare height first, up to its maximum.
    // What is left goes to the empty stretch below, which keeps the box up against the text
    // instead of spreading the gaps.
    column->addWidget(picker, 1);
    column->addStretch(0);
    ReadingOrder::followLayout(this);

    // With the picker as receiver, both connections end when it is destroyed, even if the view
    // model lives on.
    connect(&viewModel, &OnboardingViewModel::searchTextChanged, picker, &AppPicker::showSearch);
    connect(&viewModel, &OnboardingViewModel::appsChanged, picker, &AppPicker::showSelection);
}

// Where the step scrolls, the box shows every row, however tall: its lists then have nothing to scroll.
void OnboardingAppSelectionView::setScrollsWhole(bool whole) {
    // QWIDGETSIZE_MAX is Qt's value for no limit. Passing false puts the cap from the constructor
    // back, so the step can switch either way.
    picker->setMaximumHeight(whole ? QWIDGETSIZE_MAX : boxMaximumHeight);
}
