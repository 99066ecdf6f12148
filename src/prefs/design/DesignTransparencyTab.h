#pragma once

#include "settings/Enumerations.h"
#include "ui/StateStore.h"

#include <QString>
#include <QWidget>
#include <array>

class ContinuousSlider;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QRadioButton;

// The Design pane's Transparency tab: how visible the items beside the pointer are while it rests and
// while it moves, as one of three presets or by two sliders. Each control shows a value of the pane's
// store and hands the user's edits back to it; the pane keeps preset and sliders in step.
class DesignTransparencyTab : public QWidget {
    Q_OBJECT
public:
    struct Values {
        StateStore::Value<TransparencyPreset> selectedPreset;
        StateStore::Value<double> defaultOpacity;
        StateStore::Value<double> movingOpacity;
    };
    struct Preset {
        TransparencyPreset preset;
        const char* title;
    };

    static constexpr int sliderControlWidth = 120, valueWidth = 80, presetsMinimumWidth = 240,
                         columnSpacing = 24;
    static constexpr std::array<Preset, 4> presets{{
        {TransparencyPreset::alwaysVisible, "Items are always fully visible"},
        {TransparencyPreset::visibleWhenStill, "Items are only visible when mouse is still"},
        {TransparencyPreset::visibleWhenMoving, "Items are only visible when mouse is moving"},
        {TransparencyPreset::custom, "Custom"},
    }};

    DesignTransparencyTab(StateStore& store, Values values, QWidget* parent = nullptr);

    QRadioButton* presetButton(TransparencyPreset preset) const;
    ContinuousSlider* stillSlider() const { return still; }
    ContinuousSlider* motionSlider() const { return motion; }
    QLabel* stillText() const { return stillValue; }
    QLabel* motionText() const { return motionValue; }

    // A slider of that width handing its numbers to value, with a label beside it for the value's text.
    static QHBoxLayout* sliderRow(StateStore& store, const StateStore::Value<double>& value,
                                  ContinuousSlider* slider, int sliderWidth, QLabel*& valueLabel);
    // "70% visible" for 0.7: the hundredfold with its fraction dropped; one that is not finite shows the
    // fallback's text.
    static QString valueText(double value, double fallback);
    // A transparency group's headline and its description, in points.
    static constexpr qreal headlinePoints = 13, subheadlinePoints = 11;
    // A label that shows its text as given, never as markup.
    static QLabel* plainText(const QString& content, const QFont& font, QWidget* parent);

private:
    QWidget* presetsColumn();
    QWidget* block(const QString& title, const QString& description, ContinuousSlider*& slider, QLabel*& text,
                   const StateStore::Value<double>& value);
    void mirror();

    StateStore& store;
    Values values;
    QButtonGroup* group = nullptr;
    ContinuousSlider* still = nullptr;
    ContinuousSlider* motion = nullptr;
    QLabel* stillValue = nullptr;
    QLabel* motionValue = nullptr;
};
