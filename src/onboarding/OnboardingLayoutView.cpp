/*
 * Edits the stored layout through a small state store that the preview and the controls share. A
 * user's change sets a value in the store; the value's handler writes it to the settings, and
 * valueChanged brings the controls up to date through mirror(). Loading goes the other way, from
 * the settings into the store, and is kept silent so that it does not write back what it has just
 * read. The clock's look comes from the view model instead, since those choices are not stored
 * until setup ends.
 */
#include "onboarding/OnboardingLayoutView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/x11/ArrowPointerImage.h"
#include "prefs/design/DesignLayoutTab.h"
#include "prefs/design/DesignValues.h"
#include "prefs/design/DesignWriters.h"
#include "prefs/design/InteractiveLayoutConfigView.h"
#include "settings/AppConfig.h"
#include "settings/ClockFormatting.h"
#include "ui/ContinuousSlider.h"
#include "ui/Look.h"
#include "ui/PercentText.h"
#include "ui/SaveErrorLabel.h"
#include "ui/SegmentedControl.h"
#include "ui/WrappingColumns.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The preview receives the store and its values while members are still being initialised, so
// those have to stay declared before it in the class.
OnboardingLayoutView::OnboardingLayoutView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , preview(new InteractiveLayoutConfigView(
          store, {placementOffset, orientation, stackOrder, iconSliderValue, clockSliderValue}, false, true,
          32, 6, 20, 220, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QVBoxLayout;
    title->setSpacing(8);
    title->addWidget(makeStepTitle(QStringLiteral("Set your layout"), this));
    title->addWidget(
        makeStepText(QStringLiteral("Choose how and where items will appear near your mouse pointer. "
                                    "You can adjust these settings later in Settings > Design."),
                     12, this));
    column->addLayout(title);
    column = scrollingBody(column);
    column->addWidget(preview);
    column->addSpacing(15);
    column->addWidget(makeControls());
    column->addWidget(new SaveErrorLabel(this));
    column->addStretch(1);

    // The same condition as in the clock step: the clock counts as shown only when it is switched
    // on and has a format.
    const bool clockOn = viewModel.clockEnabled && viewModel.clockFormat != ClockFormat::off;
    InteractiveLayoutConfigView::Clock clock;
    clock.showClock = clockOn;
    // Drawn once, as the step comes up; the sample does not tick.
    if (viewModel.clockFormat != ClockFormat::off) clock.clockText = formattedNow(viewModel.clockFormat);
    clock.clockColor = viewModel.clockColor;
    clock.clockGlowColor = viewModel.clockGlowColor;
    clock.clockFontOption = viewModel.clockFont;
    preview->setClock(clock);

    connect(&store, &StateStore::valueChanged, this, &OnboardingLayoutView::mirror);
    // A new system pointer size can move offsets that are worked out from the direction, so the
    // settings are read again while the step is open.
    connect(&AppConfig::shared().systemPointerSize(), &SystemPointerSize::changed, this,
            &OnboardingLayoutView::loadLayoutSettings);
    // The order matters: load the stored values, attach the writers, then show the values in the
    // controls. mirror() also needs the controls that makeControls() has created, as their
    // pointers are null until then.
    loadLayoutSettings();
    attachHandlers();
    mirror();
}

QWidget* OnboardingLayoutView::makeControls() {
    auto* area = new QWidget(this);
    arrange = new SegmentedControl({QStringLiteral("Horizontally"), QStringLiteral("Vertically")}, area);
    stack = new SegmentedControl({QStringLiteral("Oldest First"), QStringLiteral("Newest First")}, area);
    clockSlider = new ContinuousSlider(DesignLayoutTab::smallestSize, DesignLayoutTab::largestSize, area);
    iconSlider = new ContinuousSlider(DesignLayoutTab::smallestSize, DesignLayoutTab::largestSize, area);
    clockSlider->setShownScale(100);
    iconSlider->setShownScale(100);
    clockText = new QLabel(area);
    iconText = new QLabel(area);
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(
        DesignLayoutTab::row(area, QStringLiteral("Arrange Icons"), arrange, nullptr, controlRowHeight));
    left->addWidget(
        DesignLayoutTab::row(area, QStringLiteral("Stack Icons"), stack, nullptr, controlRowHeight));
    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(
        DesignLayoutTab::row(area, QStringLiteral("Clock Size"), clockSlider, clockText, controlRowHeight));
    right->addWidget(
        DesignLayoutTab::row(area, QStringLiteral("Icon Size"), iconSlider, iconText, controlRowHeight));
    // On a narrow window the sizes go below the icons' arrangement.
    auto* columns = new WrappingColumns(24, area);
    columns->setContentsMargins(0, 4, 0, 0);
    columns->addColumn(left);
    columns->addColumn(right);

    // Builds a handler for one value: it opens a Change on the store, sets the value and lets the
    // Change end with the scope. The outer lambda captures the value, so one helper serves all
    // four controls in spite of their different types.
    const auto edit = [this](auto value) {
        return [this, value](auto chosen) {
            const StateStore::Change change(store);
            value.set(chosen);
        };
    };
    // The segment index is cast directly to the enumeration, and mirror() casts it back. The order
    // of the labels above therefore has to match the numbering of Orientation, and likewise of
    // StackOrder.
    connect(arrange, &SegmentedControl::activated, this,
            [set = edit(orientation)](int index) { set(Orientation(index)); });
    connect(stack, &SegmentedControl::activated, this,
            [set = edit(stackOrder)](int index) { set(StackOrder(index)); });
    connect(clockSlider, &ContinuousSlider::numberChanged, this, edit(clockSliderValue));
    connect(iconSlider, &ContinuousSlider::numberChanged, this, edit(iconSliderValue));
    return area;
}

// Attached after the first load, whose values are the stored ones.
void OnboardingLayoutView::attachHandlers() {
    // The returned handlers are kept in a member so that they last as long as the view. Offset,
    // orientation and stack order share one writer, which stores all three together; each size has
    // its own.
    handlers.push_back(placementOffset.onChange([this](PlacementOffset) { saveLayoutSettings(); }));
    handlers.push_back(orientation.onChange([this](Orientation) { saveLayoutSettings(); }));
    handlers.push_back(stackOrder.onChange([this](StackOrder) { saveLayoutSettings(); }));
    handlers.push_back(iconSliderValue.onChange([this](double value) {
        if (!isLoadingSettings) DesignWriters::saveIconSize(value);
    }));
    handlers.push_back(clockSliderValue.onChange([this](double value) {
        if (!isLoadingSettings) DesignWriters::saveClockSize(value);
    }));
}

void OnboardingLayoutView::saveLayoutSettings() {
    // Reads the current values from the store rather than taking arguments, so a queued call
    // writes what holds when it runs.
    DesignWriters::saveLayoutSettings({placementOffset.get(), orientation.get(), stackOrder.get()});
}

void OnboardingLayoutView::loadLayoutSettings() {
    // The flag holds back the two size writers. The layout writer does not look at it and relies
    // on the silent assignment below.
    isLoadingSettings = true;
    const DesignValues values =
        DesignValues::fromSettings(AppConfig::shared().loadSettings(), ArrowPointerImage::size().width());
    // What was loaded is what is stored: no writer runs for it.
    store.silently([&] {
        placementOffset.set(values.offset);
        // Without a stored orientation the present one stays, which is horizontal on the first
        // load.
        if (values.orientation) orientation.set(*values.orientation);
        stackOrder.set(values.stackOrder);
        iconSliderValue.set(values.iconSize);
        clockSliderValue.set(values.clockSize);
    });
    isLoadingSettings = false;
    preview->showPublishedSizes();
    // Offsets that were stored as such are used unchanged; only derived ones go on to be centred
    // and saved.
    if (!values.offsetDerived) return;
    // Worked out from the angle, the offsets keep the items where the angle put them beside the pointer,
    // the clock too.
    const QPointF centred = preview->offsetCentredAt({values.offset.x, values.offset.y});
    // Silent as well, because the one save wanted here is the queued call below.
    store.silently([&] { placementOffset.set({centred.x(), centred.y()}); });
    preview->showPublishedSizes();
    // Queued, so the write happens once control is back in the event loop, after the constructor
    // or the signal that led here has finished. Qt drops the call if the view is destroyed first.
    QMetaObject::invokeMethod(this, &OnboardingLayoutView::saveLayoutSettings, Qt::QueuedConnection);
}

void OnboardingLayoutView::mirror() {
    // Setting an index from the store must not come back as a user's choice, which would start
    // another change from inside this update.
    const QSignalBlocker quietArrange(arrange);
    const QSignalBlocker quietStack(stack);
    arrange->setCurrentIndex(int(orientation.get()));
    stack->setCurrentIndex(int(stackOrder.get()));
    clockSlider->setNumber(clockSliderValue.get());
    iconSlider->setNumber(iconSliderValue.get());
    clockText->setText(PercentText::rounded(clockSliderValue.get()));
    iconText->setText(PercentText::rounded(iconSliderValue.get()));
}
