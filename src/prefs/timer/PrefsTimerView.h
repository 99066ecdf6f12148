#pragma once

#include "prefs/PrefsPane.h"
#include "prefs/timer/TimerValues.h"
#include "prefs/timer/TimerWriters.h"
#include "ui/StateStore.h"

#include <QColor>
#include <array>
#include <vector>

class ColorWell;
class ContinuousSlider;
class FontOptionMenu;
class FormRow;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SegmentedControl;

// The Timers pane: how timers look beside the pointer (style, font, sizes, the colours of the four
// urgency levels, counting down or up) and whether the timers of the Clock app's store are shown. Every
// change of a value is stored, applied and shown beside the pointer at once by its writer; so is every
// value a load changes.
class PrefsTimerView : public PrefsPane {
    Q_OBJECT
public:
    using ColorSlot = TimerWriters::ColorSlot;
    using SizeSlot = TimerWriters::SizeSlot;

    static constexpr int preferredWidth = 520, preferredHeight = 480;
    static const QString detectionTitle;
    static const QString detectionNote;

    explicit PrefsTimerView(QWidget* parent = nullptr);
    ~PrefsTimerView() override;

    void loadSettings();
    void paneWillAppear() override;
    // What it asks for; the window gives it the panel's width and scrolls it when it is taller.
    QSize sizeHint() const override;
    // Every colour back to its default; each that changes is stored as if picked.
    void resetColors();

    // The number beside a slider: the value with its fraction dropped; one that is not finite shows the
    // default's number.
    static QString sizeText(double value, double fallback);

    QComboBox* styleMenu() const { return style; }
    FontOptionMenu* fontMenu() const { return fonts; }
    ContinuousSlider* slider(SizeSlot slot) const { return sliders[size_t(slot)]; }
    QLabel* sliderText(SizeSlot slot) const { return sliderTexts[size_t(slot)]; }
    FormRow* sizeRow(SizeSlot slot) const { return sizeRows[size_t(slot)]; }
    FormRow* fontRow() const { return fontRowWidget; }
    QWidget* headerRow() const { return header; }
    ColorWell* well(ColorSlot slot) const { return wells[size_t(slot)]; }
    QPushButton* resetButton() const { return reset; }
    SegmentedControl* directionPicker() const { return direction; }
    QCheckBox* detectionSwitch() const { return detection; }

private:
    QWidget* makeSlider(SizeSlot slot, const QString& title, double minimum, double maximum);
    QWidget* makeColorRow(int level);
    QWidget* makeDetectionControl();
    void attachHandlers();
    void mirror();

    StateStore store;
    StateStore::Value<bool> detectionEnabled = store.value(true);
    StateStore::Value<TimerVisualizationType> visualizationType = store.value(TimerVisualizationType::text);
    std::array<StateStore::Value<QColor>, 8> colors;
    StateStore::Value<bool> countUp = store.value(false);
    StateStore::Value<ClockFontOption> fontOption = store.value(ClockFontOption());
    std::array<StateStore::Value<double>, 4> sizes;
    std::vector<StateStore::Handler> handlers;

    QComboBox* style = nullptr;
    FontOptionMenu* fonts = nullptr;
    FormRow* fontRowWidget = nullptr;
    std::array<ContinuousSlider*, 4> sliders{};
    std::array<QLabel*, 4> sliderTexts{};
    std::array<FormRow*, 4> sizeRows{};
    QWidget* header = nullptr;
    std::array<ColorWell*, 8> wells{};
    QPushButton* reset = nullptr;
    SegmentedControl* direction = nullptr;
    QCheckBox* detection = nullptr;
};
