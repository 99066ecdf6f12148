/*
 * Drives the layout editor through its widgets and checks both directions of its bindings. A
 * click, a slider move or a preview drag must change the bound value and the preview's sample, and
 * a value set from outside must reach the percent labels. The fixture keeps the bound values in
 * one store and replaces the shared pointer size source with a fixed reading of 1.0, so that sizes
 * do not vary with the machine. The former source has to be put back afterwards, because AppConfig
 * outlives the test.
 */
#include "prefs/design/InteractiveLayoutConfigView.h"

#include "PrefsFixture.h"
#include "fakes/FakePointerSize.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <cmath>

namespace {

// The view over a store of its own, at a pinned pointer size; the values an edit hands back are counted.
class LayoutConfigView : public PrefsFixture {
protected:
    LayoutConfigView() {
        replaced = AppConfig::shared().replaceSystemPointerSize(std::make_unique<FakePointerSize>(&reading));
    }
    // A destructor body runs before the members are destroyed, so the fake is out of the shared
    // config while the reading it points to still exists.
    ~LayoutConfigView() override { AppConfig::shared().replaceSystemPointerSize(std::move(replaced)); }

    // The last two flags are passed as opposites: make(false) gives the caption and preview
    // without controls, and make(true) gives the controls.
    std::unique_ptr<InteractiveLayoutConfigView> make(bool showControls) {
        auto view = std::make_unique<InteractiveLayoutConfigView>(
            store, InteractiveLayoutConfigView::Bindings{offset, orientation, stackOrder, icon, clock},
            showControls, !showControls);
        view->resize(620, 700);
        // Qt reports a child as visible only once its window is shown, and the width and position
        // checks need a layout done at a known size.
        view->show();
        return view;
    }

    PointerSizeReading reading{PointerSizeReading::Kind::size, 1.0};
    std::unique_ptr<SystemPointerSize> replaced;
    // Must stay above the values below, which are created from it in order of declaration.
    StateStore store;
    StateStore::Value<PlacementOffset> offset = store.value(PlacementOffset{5, 8});
    StateStore::Value<Orientation> orientation = store.value(Orientation::horizontal);
    StateStore::Value<StackOrder> stackOrder = store.value(StackOrder::oldestFirst);
    StateStore::Value<double> icon = store.value(1.0);
    StateStore::Value<double> clock = store.value(1.0);
};

} // namespace

TEST_F(LayoutConfigView, WithoutControlsShowsTheCaptionAndThePreviewWithTheSpacingDefaults) {
    auto view = make(false);
    // Without controls these accessors return null, so tests that click or slide need make(true).
    EXPECT_EQ(view->controls(), nullptr);
    EXPECT_EQ(view->arrangeIcons(), nullptr);
    EXPECT_TRUE(view->preview()->isVisible());
    EXPECT_TRUE(view->caption()->wordWrap());
    EXPECT_EQ(view->caption()->text(), "Drag the container around the mouse pointer below to set the default "
                                       "position for items when they appear.");
    EXPECT_EQ(view->columnSpacing, 32);
    EXPECT_EQ(view->controlSpacing, 6);
    EXPECT_EQ(view->controlGroupSpacing, 20);
    EXPECT_EQ(view->segmentedControlWidth, 220);
    EXPECT_EQ(view->preview()->placementOffset(), QPointF(5, 8));
    EXPECT_FALSE(view->preview()->animateOpacity());
    EXPECT_EQ(view->preview()->sample().movingOpacity, 0.2);
}

TEST_F(LayoutConfigView, EditsGoToTheBoundValuesAndThePreviewFollows) {
    auto view = make(true);
    view->arrangeIcons()->segment(1)->click();
    EXPECT_EQ(orientation.get(), Orientation::vertical);
    EXPECT_EQ(view->preview()->sample().orientation, Orientation::vertical);
    view->stackIcons()->segment(1)->click();
    EXPECT_EQ(stackOrder.get(), StackOrder::newestFirst);

    // The sliders stop at tenths from 0.4 to 1.6.
    view->iconSizeSlider()->setValue(view->iconSizeSlider()->minimum());
    // Sliders hold whole steps, and tenths are not exact in binary, hence the tolerance.
    EXPECT_NEAR(icon.get(), 0.4, 1e-9);
    view->clockSizeSlider()->setValue(view->clockSizeSlider()->maximum());
    EXPECT_NEAR(clock.get(), 1.6, 1e-9);
    EXPECT_EQ(view->clockSizeText()->text(), "160%");
    // At pointer size 1.0 a clock factor of 1 stands for 40, so 1.6 gives 64.
    EXPECT_NEAR(view->preview()->sample().clockSize, 64, 1e-9);
    // From 0.4 to 1.6 in tenths is 12 steps, or 13 positions.
    EXPECT_EQ(view->iconSizeSlider()->maximum() - view->iconSizeSlider()->minimum(), 12);

    // Emitting the signal stands in for a mouse drag. The dragged point replaces the old offset of
    // 5, 8 and is not added to it.
    emit view->preview()->placementOffsetDragged(QPointF(-30, 12));
    EXPECT_EQ(offset.get(), (PlacementOffset{-30, 12}));
}

TEST_F(LayoutConfigView, ValueTextsShowTheBoundValueUnclampedAndClockSizeStandsAboveIconSize) {
    auto view = make(true);
    {
        // Both values are set under one Change, which ends before the labels are read. They lie
        // outside the sliders' range of 0.4 to 1.6, yet the labels must show them as they are.
        const StateStore::Change change(store);
        icon.set(0.35);
        clock.set(2.0);
    }
    EXPECT_EQ(view->iconSizeText()->text(), "35%");
    EXPECT_EQ(view->clockSizeText()->text(), "200%");
    // Not a number has no percentage, so the label is expected to read 0%.
    icon.set(std::nan(""));
    EXPECT_EQ(view->iconSizeText()->text(), "0%");
    // Positions are mapped to the view so that widgets with different parents can be compared. As
    // y grows downwards, the smaller value is the higher widget.
    const auto top = [&](QWidget* w) { return w->mapTo(view.get(), QPoint()).y(); };
    EXPECT_LT(top(view->clockSizeSlider()), top(view->iconSizeSlider()));
    EXPECT_LT(top(view->arrangeIcons()), top(view->stackIcons()));
    EXPECT_EQ(view->arrangeIcons()->width(), 220);
    EXPECT_EQ(view->iconSizeSlider()->accessibleName(), "Icon Size");
}
