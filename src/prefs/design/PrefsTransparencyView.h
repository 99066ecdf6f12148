#pragma once

#include "prefs/PrefsPane.h"
#include "prefs/design/PreviewClockState.h"
#include "settings/Enumerations.h"
#include "settings/Placement.h"
#include "ui/StateStore.h"

#include <QSize>
#include <QString>
#include <vector>

class ContinuousSlider;
class LayoutLivePreviewView;
class QCheckBox;
class QLabel;

// A pane with the transparency settings alone: whether the items beside the pointer show while it rests
// and while it moves, how visible they are then, and a still picture of them as they show while it rests.
// The sliders settle on steps of 5% from 10% to 100%; every settled change stores all five transparency
// fields at once. The settings window offers no panel for it.
class PrefsTransparencyView : public PrefsPane {
    Q_OBJECT
public:
    static constexpr int preferredWidth = 660, preferredHeight = 380;
    static constexpr int controlsWidth = 320, sliderWidth = 180, previewColumnWidth = 210;
    static constexpr double previewSize = 200, hiddenPreviewOpacity = 0.3;

    explicit PrefsTransparencyView(QWidget* parent = nullptr);
    ~PrefsTransparencyView() override;

    // Fills the values from the stored settings. It stores nothing itself, but what it changes is stored
    // once it has returned, an opacity off the steps after settling on one.
    void loadSettings();
    void paneWillAppear() override;
    QSize sizeHint() const override;

    // The step an opacity settles on: the nearest twentieth, 0.1 at the least and 1 at the most.
    static double snappedOpacity(double value);
    // "35% visible" for 0.35: the hundredfold within 0 to 100, its fraction dropped.
    static QString valueText(double opacity);

    QCheckBox* stillCheckBox() const { return stillBox; }
    QCheckBox* movingCheckBox() const { return movingBox; }
    ContinuousSlider* stillSlider() const { return still; }
    ContinuousSlider* motionSlider() const { return motion; }
    QLabel* stillText() const { return stillValue; }
    QLabel* motionText() const { return motionValue; }
    LayoutLivePreviewView* preview() const { return livePreview; }

private:
    QWidget* makeControls();
    QWidget* makePreviewColumn();
    QWidget* sliderGroup(const QString& title, const QString& description, ContinuousSlider*& slider,
                         QLabel*& valueLabel, const StateStore::Value<double>& value, QWidget* parent);
    void attachHandlers();
    void snapOpacity(const StateStore::Value<double>& value, double number);
    void saveTransparencySettings();
    void mirror();

    StateStore store;
    StateStore::Value<bool> showWhenStill = store.value(true);
    StateStore::Value<bool> showWhenMoving = store.value(true);
    StateStore::Value<double> defaultOpacity = store.value(1.0);
    // No control shows it: it is loaded and stored back as it is.
    StateStore::Value<bool> useMovingOpacity = store.value(true);
    StateStore::Value<double> movingOpacity = store.value(0.2);
    StateStore::Value<PlacementOffset> placementOffset = store.value(PlacementOffset{0, 0});
    StateStore::Value<Orientation> orientation = store.value(Orientation::horizontal);
    StateStore::Value<bool> useLegacyGlowBorder = store.value(false);
    PreviewClockState clock{store};
    std::vector<StateStore::Handler> handlers;

    QCheckBox* stillBox = nullptr;
    QCheckBox* movingBox = nullptr;
    ContinuousSlider* still = nullptr;
    ContinuousSlider* motion = nullptr;
    QLabel* stillValue = nullptr;
    QLabel* motionValue = nullptr;
    LayoutLivePreviewView* livePreview = nullptr;
};
