/*
 * Lets the user set how opaque the items are while the pointer rests and while it moves, by preset
 * or by slider. Both kinds of input write to values in one StateStore: applyPreset turns a preset
 * into two numbers, syncPresetFromSliders turns two numbers back into a preset, and the change
 * handlers copy the numbers to the view model. The store's valueChanged signal runs mirror, which
 * writes the values to the buttons, sliders, texts and sample. Input code therefore sets values
 * and leaves the widgets to mirror.
 */
#include "onboarding/OnboardingTransparencyView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/x11/ArrowPointerImage.h"
#include "prefs/design/DesignTransparencyTab.h"
#include "prefs/design/DesignValues.h"
#include "settings/AppConfig.h"
#include "settings/ClockFormatting.h"
#include "settings/OverlaySizes.h"
#include "settings/TransparencyPreset.h"
#include "ui/ContinuousSlider.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/Look.h"
#include "ui/RadioGroupKeys.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

namespace {
// The label is read with QString::fromLatin1, so it has to stay within Latin-1.
struct PresetEntry {
    TransparencyPreset preset;
    const char* label;
};
// The radio group's order.
constexpr std::array<PresetEntry, 4> presetEntries{{
    {TransparencyPreset::alwaysVisible, "Items are always fully visible"},
    {TransparencyPreset::visibleWhenStill, "Items are only visible when mouse is still"},
    {TransparencyPreset::visibleWhenMoving, "Items are only visible when mouse is moving"},
    {TransparencyPreset::custom, "Custom"},
}};

QFont headline(const QWidget* widget) {
    return Look::relative(widget, 13, QFont::Bold);
}
} // namespace

OnboardingTransparencyView::OnboardingTransparencyView(OnboardingViewModel& viewModel, QWidget* parent)
    // The sliders and the sample join the step where they are laid out, after the presets, so Tab
    // follows the page down: the presets, the sliders, then the sample below them.
    : OnboardingStepView(viewModel, parent)
    , stillSlider(new ContinuousSlider(0, 1))
    , motionSlider(new ContinuousSlider(0, 1))
    , stillText(new QLabel(this))
    , motionText(new QLabel(this))
    , preview(new InteractiveDragPreview(AppConfig::shared().systemPointerSize()))
    , still(store.value(viewModel.stillTransparency))
    , motion(store.value(viewModel.motionTransparency)) {
    stillSlider->setShownScale(100);
    motionSlider->setShownScale(100);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* title = new QVBoxLayout;
    title->setSpacing(8);
    title->addWidget(makeStepTitle(QStringLiteral("Visibility and transparency options"), this));
    title->addWidget(makeStepText(
        QStringLiteral(
            "You can fine-tune when and how visible the items are that Quillmere places by your mouse "
            "pointer. You can change these options later in Settings > Design."),
        13, this));
    column->addLayout(title);
    // From here on column is the scrolling body, not the view's own layout. The title was added
    // before the switch and so stays put, while the controls and the sample scroll.
    column = scrollingBody(column);
    column->addWidget(makeControls());
    column->addWidget(makeSample());
    column->addStretch(1);

    // Choosing a preset moves both numbers; moving either number, in the two handlers below, works
    // the preset out again.
    handlers.push_back(preset.onChange([this](TransparencyPreset chosen) { applyPreset(chosen); }));
    handlers.push_back(still.onChange([this](double value) {
        // Written through this-> because the constructor's parameter has the same name and is not
        // captured. The number goes to the view model at once, so it outlasts this view.
        this->viewModel.stillTransparency = value;
        syncPresetFromSliders();
    }));
    handlers.push_back(motion.onChange([this](double value) {
        this->viewModel.motionTransparency = value;
        syncPresetFromSliders();
    }));
    connect(&store, &StateStore::valueChanged, this, &OnboardingTransparencyView::mirror);
    {
        const StateStore::Change appearance(store);
        loadPreviewSettings();
        // The preset is not stored by itself: it is worked out from the two numbers the view model
        // brought, replacing the alwaysVisible it starts with.
        preset.set(transparencyPreset(still.get(), motion.get()));
    }
    // Called directly as well, because the icon and clock sizes and the view model's clock choices
    // are not store values and announce no change of their own.
    mirror();
}

// Lays the presets beside the sliders in a row of fixed height. sliderBlock gives the two sliders
// and their value texts their final parents, so it runs before the sliders are connected below.
QWidget* OnboardingTransparencyView::makeControls() {
    auto* area = new QWidget(this);
    area->setFixedHeight(controlsHeight);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(24);
    row->addWidget(makePresetColumn(area), 0, Qt::AlignTop);
    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(12);
    sliders->addWidget(sliderBlock(QStringLiteral("Still Transparency"),
                                   QStringLiteral("Transparency when mouse pointer is not moving"),
                                   stillSlider, stillText, area));
    sliders->addWidget(sliderBlock(QStringLiteral("Motion Transparency"),
                                   QStringLiteral("Different transparency when mouse pointer is moving"),
                                   motionSlider, motionText, area));
    sliders->addStretch(1);
    row->addLayout(sliders);
    row->addStretch(1);

    // Makes the same handler for either slider. The value handle is captured by copy, since the
    // parameter is gone once edit has returned, while the returned lambda lives as long as the
    // connection.
    const auto edit = [this](StateStore::Value<double> value) {
        return [this, value](double chosen) {
            const StateStore::Change change(store);
            value.set(chosen);
        };
    };
    connect(stillSlider, &ContinuousSlider::numberChanged, this, edit(still));
    connect(motionSlider, &ContinuousSlider::numberChanged, this, edit(motion));
    return area;
}

// Builds one radio button for each entry of presetEntries, in that order, and appends it to
// presetButtons. mirror pairs the two lists by index, so a button added elsewhere or in another
// order would show the wrong choice.
QWidget* OnboardingTransparencyView::makePresetColumn(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setMinimumWidth(presetColumnWidth);
    // The labels keep their full width; the sliders' descriptions wrap instead.
    box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Preset"), box);
    heading->setFont(headline(this));
    layout->addWidget(heading);
    auto* group = new QButtonGroup(box);
    for (const PresetEntry& entry : presetEntries) {
        auto* button = new QRadioButton(QString::fromLatin1(entry.label), box);
        button->setFont(Look::relative(this, 13));
        button->setAccessibleName(button->text());
        // The button's id is the preset's enum value, which lets the toggle handler cast the id
        // straight back to a TransparencyPreset.
        group->addButton(button, int(entry.preset));
        presetButtons.append(button);
        layout->addWidget(button);
    }
    new RadioGroupKeys(group);
    // Toggled rather than clicked: a screen reader's toggle action clicks nothing.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // One choice in an exclusive group toggles two buttons, the old one off and the new one
        // on. Only the one switched on names the preset.
        if (!checked) return;
        const StateStore::Change choice(store);
        preset.set(TransparencyPreset(id));
    });
    return box;
}

// Stacks a heading, an explanation and a row with the slider and its value text. The slider and
// the text are made by the constructor and only placed here, so each may be passed to one block
// only.
QWidget* OnboardingTransparencyView::sliderBlock(const QString& title, const QString& description,
                                                 ContinuousSlider* slider, QLabel* valueText,
                                                 QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* heading = new QLabel(title, block);
    heading->setFont(headline(this));
    heading->setBuddy(slider);
    auto* explanation = new QLabel(description, block);
    explanation->setWordWrap(true);
    explanation->setFont(Look::relative(this, 11));
    Look::makeSecondary(explanation);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    slider->setParent(block);
    slider->setFixedWidth(sliderControlWidth);
    slider->setAccessibleName(title);
    // The title and description are repeated on the slider itself, so that a screen reader has
    // them when the slider takes focus.
    slider->setAccessibleDescription(description);
    valueText->setParent(block);
    valueText->setFont(Look::relative(this, 13));
    // A fixed width keeps the row from shifting as the number gains or loses digits.
    valueText->setFixedWidth(valueLabelWidth);
    valueText->setAlignment(Qt::AlignCenter);
    Look::makeSecondary(valueText);
    row->addWidget(slider);
    row->addWidget(valueText);
    row->addStretch(1);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addLayout(row);
    return block;
}

// Places the preview, made by the constructor, under its caption and takes the offset of a drag
// into the store. mirror then hands that offset back to the preview.
QWidget* OnboardingTransparencyView::makeSample() {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("PREVIEW"), block);
    caption->setFont(Look::caption(this, QFont::DemiBold));
    Look::makeSecondary(caption);
    caption->setBuddy(preview);
    preview->setParent(block);
    preview->setMinimumHeight(sampleMinimumHeight);
    // The sample pointer rests and moves in turn, so the items show both opacities.
    preview->setAnimateOpacity(true);
    layout->addWidget(caption);
    layout->addWidget(preview);
    // A drag moves the sample for this visit only.
    connect(preview, &InteractiveDragPreview::placementOffsetDragged, this, [this](QPointF offset) {
        const StateStore::Change step(store);
        placementOffset.set({offset.x(), offset.y()});
    });
    return block;
}

// Fills the sample's offset, orientation, stack order and sizes from the stored settings. An
// orientation that is not stored leaves the horizontal one the member starts with.
void OnboardingTransparencyView::loadPreviewSettings() {
    const DesignValues values =
        DesignValues::fromSettings(AppConfig::shared().loadSettings(), ArrowPointerImage::size().width());
    placementOffset.set(values.offset);
    if (values.orientation) orientation.set(*values.orientation);
    stackOrder.set(values.stackOrder);
    iconSize = values.iconSize * pointsPerSizeFactor;
    clockSize = values.clockSize * pointsPerSizeFactor;
    if (!values.offsetDerived) return;
    // Worked out from the angle, the offsets keep the items where the angle put them, the clock too.
    mirror();
    const QPointF centred = preview->offsetCentredAt({values.offset.x, values.offset.y});
    placementOffset.set({centred.x(), centred.y()});
}

// Turns a preset into two opacities, where 1 is fully visible and 0 is hidden. alwaysVisible gives
// 1 and 1, visibleWhenStill gives 1 at rest and 0 in motion, and visibleWhenMoving gives 0 and 1.
// custom names no numbers, so sliders at 0.6 and 0.3 stay where they are.
void OnboardingTransparencyView::applyPreset(TransparencyPreset chosen) {
    if (chosen == TransparencyPreset::custom) return;
    still.set(chosen == TransparencyPreset::visibleWhenMoving ? 0 : 1);
    motion.set(chosen == TransparencyPreset::visibleWhenStill ? 0 : 1);
}

void OnboardingTransparencyView::syncPresetFromSliders() {
    preset.set(transparencyPreset(still.get(), motion.get()));
}

// Copies the state to the widgets and never the other way. It rebuilds the whole sample each time,
// so a new sample field needs a line here to reach the preview.
void OnboardingTransparencyView::mirror() {
    for (int i = 0; i < presetButtons.size(); ++i) {
        const QSignalBlocker quiet(presetButtons[i]);
        presetButtons[i]->setChecked(presetEntries[std::size_t(i)].preset == preset.get());
    }
    stillSlider->setNumber(still.get());
    motionSlider->setNumber(motion.get());
    stillText->setText(DesignTransparencyTab::valueText(still.get(), 0));
    motionText->setText(DesignTransparencyTab::valueText(motion.get(), 0));

    // With the preview's signals blocked, setting its offset cannot come back through
    // placementOffsetDragged as if the user had dragged it.
    const QSignalBlocker quiet(preview);
    preview->setPlacementOffset({placementOffset.get().x, placementOffset.get().y});
    InteractiveDragPreview::Sample sample;
    sample.orientation = orientation.get();
    sample.stackOrder = stackOrder.get();
    sample.showClock = viewModel.clockEnabled && viewModel.clockFormat != ClockFormat::off;
    // A format of off has no text to show, so the time is formatted only for the others. A clock
    // that is merely disabled still gets its text, but showClock stays false.
    if (viewModel.clockFormat != ClockFormat::off) sample.clockText = formattedNow(viewModel.clockFormat);
    sample.clockColor = viewModel.clockColor;
    sample.clockGlowColor = viewModel.clockGlowColor;
    sample.clockFontOption = viewModel.clockFont;
    sample.iconSize = iconSize;
    sample.clockSize = clockSize;
    sample.defaultOpacity = still.get();
    sample.movingOpacity = motion.get();
    preview->setSample(sample);
}
