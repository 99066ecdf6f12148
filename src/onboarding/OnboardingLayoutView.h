#pragma once

#include "onboarding/OnboardingStepView.h"
#include "settings/Enumerations.h"
#include "settings/Placement.h"
#include "ui/StateStore.h"

#include <vector>

class ContinuousSlider;
class InteractiveLayoutConfigView;
class QLabel;
class SegmentedControl;

// Where the items stand beside the pointer, how the icons are arranged and how large icons and clock are.
// Unlike the other steps it stores each change at once, so the items beside the pointer follow while
// setup is open. Arriving stores the offsets once when they had to be worked out from the direction.
class OnboardingLayoutView : public OnboardingStepView {
    Q_OBJECT
public:
    // The rows are the Design pane's (label 90, picker 180, slider 120 and its text 46 wide, 10 apart),
    // taller.
    static constexpr int controlRowHeight = 44;

    OnboardingLayoutView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    // Shows the stored layout. Nothing it assigns is written back, except offsets worked out from the
    // direction, which are stored once, after it.
    void loadLayoutSettings();

    InteractiveLayoutConfigView* configView() const { return preview; }
    SegmentedControl* arrangeIcons() const { return arrange; }
    SegmentedControl* stackIcons() const { return stack; }
    ContinuousSlider* clockSizeSlider() const { return clockSlider; }
    ContinuousSlider* iconSizeSlider() const { return iconSlider; }
    QLabel* clockSizeText() const { return clockText; }
    QLabel* iconSizeText() const { return iconText; }

private:
    QWidget* makeControls();
    void attachHandlers();
    void saveLayoutSettings();
    void mirror();

    StateStore store;
    StateStore::Value<PlacementOffset> placementOffset = store.value(PlacementOffset{0, 0});
    StateStore::Value<Orientation> orientation = store.value(Orientation::horizontal);
    StateStore::Value<StackOrder> stackOrder = store.value(StackOrder::oldestFirst);
    StateStore::Value<double> iconSliderValue = store.value(1.0);
    StateStore::Value<double> clockSliderValue = store.value(1.0);
    bool isLoadingSettings = false;
    std::vector<StateStore::Handler> handlers;

    InteractiveLayoutConfigView* preview;
    SegmentedControl* arrange = nullptr;
    SegmentedControl* stack = nullptr;
    ContinuousSlider* clockSlider = nullptr;
    ContinuousSlider* iconSlider = nullptr;
    QLabel* clockText = nullptr;
    QLabel* iconText = nullptr;
};
