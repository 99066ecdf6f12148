#pragma once

#include "onboarding/OnboardingStepView.h"
#include "settings/Enumerations.h"
#include "settings/Placement.h"
#include "ui/StateStore.h"

#include <QList>
#include <vector>

class ContinuousSlider;
class InteractiveDragPreview;
class QLabel;
class QRadioButton;

// How visible the items beside the pointer are while it rests and while it moves: a preset or two
// sliders, above a sample whose pointer moves and rests in turn. The choice stays in the view model until
// setup completes. The sample stands where the stored layout puts the items; a drag in it moves them for
// this visit only and is never stored.
class OnboardingTransparencyView : public OnboardingStepView {
    Q_OBJECT
public:
    static constexpr int sliderControlWidth = 120, valueLabelWidth = 80, presetColumnWidth = 240,
                         controlsHeight = 180, sampleMinimumHeight = 260;

    OnboardingTransparencyView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    // The presets' buttons, in the order of the presets.
    QList<QRadioButton*> presetButtons;
    ContinuousSlider* stillSlider;
    ContinuousSlider* motionSlider;
    QLabel* stillText;
    QLabel* motionText;
    InteractiveDragPreview* preview;

    TransparencyPreset selectedPreset() const { return preset.get(); }

private:
    QWidget* makeControls();
    QWidget* makePresetColumn(QWidget* parent);
    QWidget* sliderBlock(const QString& title, const QString& description, ContinuousSlider* slider,
                         QLabel* valueText, QWidget* parent);
    QWidget* makeSample();
    void loadPreviewSettings();
    void applyPreset(TransparencyPreset chosen);
    void syncPresetFromSliders();
    void mirror();

    StateStore store;
    StateStore::Value<PlacementOffset> placementOffset = store.value(PlacementOffset{0, 0});
    StateStore::Value<Orientation> orientation = store.value(Orientation::horizontal);
    StateStore::Value<StackOrder> stackOrder = store.value(StackOrder::oldestFirst);
    StateStore::Value<TransparencyPreset> preset = store.value(TransparencyPreset::alwaysVisible);
    // The items' sizes beside the pointer, in points, as stored.
    double iconSize = 16, clockSize = 16;
    StateStore::Value<double> still;
    StateStore::Value<double> motion;
    std::vector<StateStore::Handler> handlers;
};
