#include "prefs/design/PrefsLayoutView.h"

#include "platform/x11/ArrowPointerImage.h"
#include "prefs/design/DesignValues.h"
#include "prefs/design/DesignWriters.h"
#include "prefs/design/InteractiveLayoutConfigView.h"
#include "settings/AppConfig.h"
#include "settings/OverlaySizes.h"
#include "ui/SaveErrorLabel.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int layoutPaneTopMargin = 24;
constexpr int layoutPaneSideMargin = 28;
} // namespace

PrefsLayoutView::PrefsLayoutView(QWidget* parent)
    : PrefsPane(parent) {
    page = new QVBoxLayout(this);
    page->setContentsMargins(layoutPaneSideMargin, layoutPaneTopMargin, layoutPaneSideMargin, 0);
    page->setSpacing(0);
    config = new InteractiveLayoutConfigView(
        store, {placementOffset, orientation, stackOrder, iconSliderValue, clockSliderValue}, true, false, 32,
        6, 20, 220, this);
    page->addWidget(config);
    page->addWidget(new SaveErrorLabel(this));
    page->addStretch();

    connect(&store, &StateStore::valueChanged, this, &PrefsLayoutView::mirror);
    connect(&AppConfig::shared().systemPointerSize(), &SystemPointerSize::changed, this,
            &PrefsLayoutView::loadSettings);
    attachHandlers();
    mirror();
    fitSize();
}

PrefsLayoutView::~PrefsLayoutView() = default;

// Attached once the first values stand, so those never run a writer.
void PrefsLayoutView::attachHandlers() {
    handlers.push_back(placementOffset.onChange([this](PlacementOffset) { savePlacement(); }));
    handlers.push_back(orientation.onChange(&DesignWriters::saveOrientation));
    handlers.push_back(stackOrder.onChange(&DesignWriters::saveStackOrder));
    handlers.push_back(iconSliderValue.onChange([this](double value) {
        if (!isLoadingSettings) DesignWriters::saveIconSize(value);
    }));
    // The overlay takes the new clock size from the settings at its next load.
    handlers.push_back(clockSliderValue.onChange([this](double value) {
        if (!isLoadingSettings)
            DesignWriters::saveClockSize(value, DesignWriters::ClockSizeShown::atNextLoad);
    }));
}

void PrefsLayoutView::savePlacement() {
    DesignWriters::savePlacement(placementOffset.get());
}

void PrefsLayoutView::paneWillAppear() {
    loadSettings();
}

// The values the load changed run their writers when it is over, with the flag clear again. Loading the
// settings also shows their sizes on the items beside the pointer: the icon override or the pointer
// size's base, and for the clock its own override, else the icon's size.
void PrefsLayoutView::loadSettings() {
    const StateStore::Change load(store);
    isLoadingSettings = true;
    const Settings settings = AppConfig::shared().loadSettings();
    const DesignValues values = DesignValues::fromSettings(settings, ArrowPointerImage::size().width());
    placementOffset.set(values.offset);
    // Worked-out offsets are stored once the load is over, whether or not they changed what is shown.
    if (values.offsetDerived)
        QMetaObject::invokeMethod(this, &PrefsLayoutView::savePlacement, Qt::QueuedConnection);
    if (values.orientation) orientation.set(*values.orientation);
    stackOrder.set(values.stackOrder);
    iconSliderValue.set(values.iconSize);
    // Not the icon's size: without its own override the clock slider stands at 100%.
    clockSliderValue.set(usableSize(settings.cursorClockSizeOverride).value_or(1.0));
    clock.load(settings, values);
    isLoadingSettings = false;
    config->showPublishedSizes();
    fitSize();
}

QSize PrefsLayoutView::sizeHint() const {
    return {preferredWidth, std::max(preferredHeight, minimumHeight())};
}

// At least the preferred size, more where a large pointer makes the preview taller.
void PrefsLayoutView::fitSize() {
    const QSize content = page->minimumSize();
    setMinimumSize(std::max(preferredWidth, content.width()), std::max(preferredHeight, content.height()));
}

void PrefsLayoutView::mirror() {
    InteractiveLayoutConfigView::Clock shown;
    shown.showClock = clock.showClock.get();
    shown.clockText = clock.clockText();
    shown.clockColor = clock.clockColor.get();
    shown.clockGlowColor = clock.clockGlowColor.get();
    shown.clockFontOption = clock.clockFontOption.get();
    config->setClock(shown);
}
