#include "prefs/design/PrefsDesignView.h"

#include "platform/x11/ArrowPointerImage.h"
#include "platform/x11/SystemPointerSize.h"
#include "prefs/design/DesignLayoutTab.h"
#include "prefs/design/DesignTransparencyTab.h"
#include "prefs/design/DesignValues.h"
#include "prefs/design/DesignWriters.h"
#include "settings/AppConfig.h"
#include "settings/ClockFormatting.h"
#include "settings/OverlaySizes.h"
#include "settings/TransparencyPreset.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/Look.h"
#include "ui/SaveErrorLabel.h"
#include "ui/SegmentedControl.h"

#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int topMargin = 8;
constexpr int widestSideMargin = 28;
constexpr int narrowestSideMargin = 6;
constexpr int pickerWidth = 180;
constexpr int belowPicker = 16;
constexpr int belowTab = 24;
constexpr int belowPreview = 20;
constexpr int captionGap = 4;

// A tab's content at the top of the room the taller tab takes.
QWidget* atTop(QWidget* content) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    column->addStretch();
    return holder;
}
} // namespace

PrefsDesignView::PrefsDesignView(QWidget* parent)
    : PrefsPane(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    page = new QVBoxLayout(this);
    page->setContentsMargins(widestSideMargin, topMargin, widestSideMargin, 0);
    page->setSpacing(0);
    picker = new SegmentedControl({QStringLiteral("Layout"), QStringLiteral("Transparency")}, this);
    // Wider only where the desktop's font needs it for the two titles.
    picker->setFixedWidth(std::max(pickerWidth, picker->sizeHint().width()));
    picker->setAccessibleName(QStringLiteral("Design settings"));
    page->addWidget(picker, 0, Qt::AlignHCenter);
    page->addSpacing(belowPicker);
    layoutContent = new DesignLayoutTab(
        store, {orientation, stackOrder, iconSliderValue, clockSliderValue, sizeBase}, this);
    transparencyContent =
        new DesignTransparencyTab(store, {selectedPreset, defaultOpacity, movingOpacity}, this);
    // Both tabs take the room of the larger one, so the pane fits either and the preview stays in place.
    tabs = new QStackedWidget(this);
    tabs->addWidget(atTop(layoutContent));
    tabs->addWidget(atTop(transparencyContent));
    page->addWidget(tabs);
    page->addSpacing(belowTab);
    page->addWidget(makePreviewSection());
    page->addWidget(new SaveErrorLabel(this));
    page->addSpacing(belowPreview);
    page->addStretch();

    connect(picker, &SegmentedControl::activated, this, [this](int index) { chooseTab(Tab(index)); });
    connect(&store, &StateStore::valueChanged, this, &PrefsDesignView::mirror);
    connect(&AppConfig::shared().systemPointerSize(), &SystemPointerSize::changed, this,
            &PrefsDesignView::loadSettings);
    attachHandlers();
    mirror();
}

PrefsDesignView::~PrefsDesignView() = default;

QWidget* PrefsDesignView::makePreviewSection() {
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(captionGap);
    auto* caption = new QLabel(QStringLiteral("PREVIEW"), section);
    caption->setFont(Look::caption(this, QFont::DemiBold));
    Look::makeSecondary(caption);
    dragPreview = new InteractiveDragPreview(AppConfig::shared().systemPointerSize(), section);
    caption->setBuddy(dragPreview);
    column->addWidget(caption);
    column->addWidget(dragPreview);
    connect(dragPreview, &InteractiveDragPreview::placementOffsetDragged, this, [this](QPointF offset) {
        const StateStore::Change step(store);
        placementOffset.set({offset.x(), offset.y()});
    });
    return section;
}

// Attached once the first values stand, so those never run a writer.
void PrefsDesignView::attachHandlers() {
    handlers.push_back(placementOffset.onChange([this](PlacementOffset) { saveLayoutSettings(); }));
    handlers.push_back(orientation.onChange([this](Orientation) { saveArrangement(); }));
    handlers.push_back(stackOrder.onChange([this](StackOrder) { saveArrangement(); }));
    handlers.push_back(iconSliderValue.onChange([this](double value) {
        if (!isLoadingSettings) DesignWriters::saveIconSize(value);
    }));
    handlers.push_back(clockSliderValue.onChange([this](double value) {
        if (!isLoadingSettings) DesignWriters::saveClockSize(value);
    }));
    const auto transparency = [this](double) {
        DesignWriters::saveTransparencySettings(defaultOpacity.get(), movingOpacity.get());
    };
    handlers.push_back(defaultOpacity.onChange(transparency));
    handlers.push_back(movingOpacity.onChange(transparency));
}

// The Transparency tab's handlers watch from the values shown when it is chosen.
void PrefsDesignView::chooseTab(Tab chosen) {
    const StateStore::Change choice(store);
    tab.set(chosen);
    transparencyHandlers.clear();
    if (chosen != Tab::transparency) return;
    transparencyHandlers.push_back(
        selectedPreset.onChange([this](TransparencyPreset preset) { applySelectedPreset(preset); }));
    transparencyHandlers.push_back(defaultOpacity.onChange([this](double) { syncPresetFromOpacities(); }));
    transparencyHandlers.push_back(movingOpacity.onChange([this](double) { syncPresetFromOpacities(); }));
}

void PrefsDesignView::applySelectedPreset(TransparencyPreset preset) {
    if (isLoadingSettings || preset == TransparencyPreset::custom) return;
    defaultOpacity.set(preset == TransparencyPreset::visibleWhenMoving ? 0.0 : 1.0);
    movingOpacity.set(preset == TransparencyPreset::visibleWhenStill ? 0.0 : 1.0);
}

void PrefsDesignView::syncPresetFromOpacities() {
    if (isLoadingSettings) return;
    selectedPreset.set(transparencyPreset(defaultOpacity.get(), movingOpacity.get()));
}

void PrefsDesignView::saveLayoutSettings() {
    DesignWriters::saveLayoutSettings({placementOffset.get(), orientation.get(), stackOrder.get()});
}

void PrefsDesignView::saveArrangement() {
    DesignWriters::saveArrangement({placementOffset.get(), orientation.get(), stackOrder.get()});
}

void PrefsDesignView::paneWillAppear() {
    loadSettings();
}

// The values the load changed run their handlers when it is over, with the flag clear again.
void PrefsDesignView::loadSettings() {
    const StateStore::Change load(store);
    isLoadingSettings = true;
    const DesignValues values =
        DesignValues::fromSettings(AppConfig::shared().loadSettings(), ArrowPointerImage::size().width());
    placementOffset.set(values.offset);
    // Worked-out offsets are stored once the load is over, whether or not they changed what is shown.
    if (values.offsetDerived)
        QMetaObject::invokeMethod(this, &PrefsDesignView::saveLayoutSettings, Qt::QueuedConnection);
    if (values.orientation) orientation.set(*values.orientation);
    stackOrder.set(values.stackOrder);
    sizeBase.set(values.sizeBase);
    iconSliderValue.set(values.iconSize);
    clockSliderValue.set(values.clockSize);
    clockColor.set(values.clockColor);
    clockGlowColor.set(values.clockGlowColor);
    defaultOpacity.set(values.defaultOpacity);
    movingOpacity.set(values.movingOpacity);
    selectedPreset.set(values.preset);
    if (values.clockFormat) clockFormat.set(*values.clockFormat);
    showClock.set(values.clockShown);
    clockFontOption.set(values.clockFontOption);
    isLoadingSettings = false;
    fitSize();
}

double PrefsDesignView::paneHeight(double cursorScale) {
    const double t = std::clamp((cursorScale - 1) / 3, 0.0, 1.0);
    return 720 - 155 * (1 - t);
}

// The height the pointer size asks for or the content needs, whichever is more. The width is the
// panel's: the margins give way to the controls (resizeEvent), and a minimum width here would widen
// every other pane of the window too, the narrower General pane included.
void PrefsDesignView::fitSize() {
    const int height = int(std::ceil(paneHeight(AppConfig::shared().systemPointerSize().read().scale())));
    setMinimumHeight(std::max(height, page->minimumSize().height()));
}

// A preview grown with the pointer size reaches the page's minimum only once its layout has run.
bool PrefsDesignView::event(QEvent* event) {
    const bool handled = PrefsPane::event(event);
    if (event->type() == QEvent::LayoutRequest) fitSize();
    return handled;
}

// The margins take what the wider tab's controls leave of the width, up to their own width; where the
// controls want more than there is, the gap between their columns gives way before the narrowest margins.
void PrefsDesignView::resizeEvent(QResizeEvent* event) {
    PrefsPane::resizeEvent(event);
    const int roomy = (width() - tabs->sizeHint().width()) / 2;
    const int least = std::min((width() - tabs->minimumSizeHint().width()) / 2, narrowestSideMargin);
    const int margin = std::max(0, std::clamp(roomy, least, widestSideMargin));
    page->setContentsMargins(margin, topMargin, margin, 0);
}

// The margins the width gave are no part of the least width: with them the pane could never narrow, as it
// must when a scroll bar takes part of its width.
QSize PrefsDesignView::minimumSizeHint() const {
    QSize least = PrefsPane::minimumSizeHint();
    const QMargins margins = page->contentsMargins();
    least.rwidth() += 2 * narrowestSideMargin - margins.left() - margins.right();
    return least;
}

void PrefsDesignView::mirror() {
    {
        const QSignalBlocker quiet(picker);
        picker->setCurrentIndex(int(tab.get()));
    }
    tabs->setCurrentIndex(int(tab.get()));
    const QSignalBlocker quiet(dragPreview);
    dragPreview->setPlacementOffset({placementOffset.get().x, placementOffset.get().y});
    InteractiveDragPreview::Sample sample;
    sample.orientation = orientation.get();
    sample.stackOrder = stackOrder.get();
    sample.showClock = showClock.get();
    // The pane runs no clock of its own: the text is the time of the latest change.
    if (sample.showClock) sample.clockText = formattedNow(clockFormat.get());
    sample.clockColor = clockColor.get();
    sample.clockGlowColor = clockGlowColor.get();
    sample.clockFontOption = clockFontOption.get();
    sample.iconSize = iconSliderValue.get() * pointsPerSizeFactor;
    sample.clockSize = clockSliderValue.get() * pointsPerSizeFactor;
    sample.defaultOpacity = defaultOpacity.get();
    sample.movingOpacity = movingOpacity.get();
    dragPreview->setSample(sample);
    dragPreview->setAnimateOpacity(tab.get() == Tab::transparency);
}
