#pragma once

#include "prefs/PrefsPane.h"
#include "prefs/design/PreviewClockState.h"
#include "settings/Enumerations.h"
#include "settings/Placement.h"
#include "ui/StateStore.h"

#include <QSize>
#include <vector>

class InteractiveLayoutConfigView;
class QVBoxLayout;

// A pane with the layout settings alone: the drag preview with the arrangement, stacking and size
// controls below it. Every change is stored at once, each by its own writer, which stores only its own
// fields. The settings window offers no panel for it.
class PrefsLayoutView : public PrefsPane {
    Q_OBJECT
public:
    static constexpr int preferredWidth = 660, preferredHeight = 820;

    explicit PrefsLayoutView(QWidget* parent = nullptr);
    ~PrefsLayoutView() override;

    // Fills the values from the stored settings and shows the stored sizes on the items beside the
    // pointer. Offsets that are not stored are worked out from the angle and the distance, and stored once
    // this has returned; the sliders store what the load changed in them.
    void loadSettings();
    void paneWillAppear() override;
    QSize sizeHint() const override;

    InteractiveLayoutConfigView* configView() const { return config; }

private:
    void attachHandlers();
    void savePlacement();
    void mirror();
    void fitSize();

    StateStore store;
    // Both offsets as one value: a drag step that moves both is one change, stored once.
    StateStore::Value<PlacementOffset> placementOffset = store.value(PlacementOffset{0, 0});
    StateStore::Value<Orientation> orientation = store.value(Orientation::horizontal);
    StateStore::Value<StackOrder> stackOrder = store.value(StackOrder::oldestFirst);
    StateStore::Value<double> iconSliderValue = store.value(1.0);
    StateStore::Value<double> clockSliderValue = store.value(1.0);
    PreviewClockState clock{store};
    // Set while the loader runs: the size writers store nothing then.
    bool isLoadingSettings = false;
    std::vector<StateStore::Handler> handlers;

    QVBoxLayout* page = nullptr;
    InteractiveLayoutConfigView* config = nullptr;
};
