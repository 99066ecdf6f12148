#pragma once

#include "prefs/PrefsPane.h"
#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "settings/Placement.h"
#include "ui/StateStore.h"

#include <QColor>
#include <optional>
#include <vector>

class DesignLayoutTab;
class DesignTransparencyTab;
class InteractiveDragPreview;
class QLabel;
class QStackedWidget;
class SegmentedControl;
class QVBoxLayout;

// The Design pane: where the items stand beside the pointer, how they are arranged and how large they
// are. A Layout and a Transparency tab above a preview in which the user drags the sample items around a
// sample pointer. The pane's values live in its store; every change of one that is stored runs its writer
// once the code that made it has returned, so every edit, and every value a load changes, is stored,
// applied and announced at once.
class PrefsDesignView : public PrefsPane {
    Q_OBJECT
public:
    enum class Tab { layout, transparency };

    explicit PrefsDesignView(QWidget* parent = nullptr);
    ~PrefsDesignView() override;

    // Fills the values from the stored settings. Offsets that are not stored are worked out from the angle
    // and the distance, and stored once this has returned.
    void loadSettings();
    void paneWillAppear() override;

    // The height the pane asks for at a pointer size: 565 points at the normal size, 720 from size 4 up.
    static double paneHeight(double cursorScale);

    SegmentedControl* tabPicker() const { return picker; }
    DesignLayoutTab* layoutTab() const { return layoutContent; }
    DesignTransparencyTab* transparencyTab() const { return transparencyContent; }
    InteractiveDragPreview* preview() const { return dragPreview; }
    Tab selectedTab() const { return tab.get(); }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* makePreviewSection();
    void attachHandlers();
    void mirror();
    void fitSize();
    void saveLayoutSettings();
    void saveArrangement();
    void chooseTab(Tab chosen);
    // The preset's opacities, the still one first; Custom keeps them.
    void applySelectedPreset(TransparencyPreset preset);
    void syncPresetFromOpacities();

    StateStore store;
    StateStore::Value<Tab> tab = store.value(Tab::layout);
    // Both offsets as one value: a drag step that moves both is one change, stored once.
    StateStore::Value<PlacementOffset> placementOffset = store.value(PlacementOffset{0, 0});
    StateStore::Value<Orientation> orientation = store.value(Orientation::horizontal);
    StateStore::Value<StackOrder> stackOrder = store.value(StackOrder::oldestFirst);
    StateStore::Value<double> iconSliderValue = store.value(1.0);
    StateStore::Value<double> clockSliderValue = store.value(1.0);
    StateStore::Value<double> sizeBase = store.value(0.4);
    StateStore::Value<double> defaultOpacity = store.value(1.0);
    StateStore::Value<double> movingOpacity = store.value(1.0);
    StateStore::Value<TransparencyPreset> selectedPreset = store.value(TransparencyPreset::alwaysVisible);
    StateStore::Value<ClockFormat> clockFormat = store.value(ClockFormat::off);
    StateStore::Value<bool> showClock = store.value(false);
    StateStore::Value<std::optional<QColor>> clockColor = store.value(std::optional<QColor>());
    StateStore::Value<QColor> clockGlowColor = store.value(QColor(Qt::white));
    StateStore::Value<ClockFontOption> clockFontOption = store.value(ClockFontOption());
    // Set while the loader runs; its changes' handlers run after it, when it is clear again.
    bool isLoadingSettings = false;
    std::vector<StateStore::Handler> handlers;
    // Attached only while the Transparency tab is shown.
    std::vector<StateStore::Handler> transparencyHandlers;

    QVBoxLayout* page = nullptr;
    SegmentedControl* picker = nullptr;
    QStackedWidget* tabs = nullptr;
    DesignLayoutTab* layoutContent = nullptr;
    DesignTransparencyTab* transparencyContent = nullptr;
    InteractiveDragPreview* dragPreview = nullptr;
};
