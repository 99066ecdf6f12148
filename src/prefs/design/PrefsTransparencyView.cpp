/*
 * Builds the two columns, controls on the left and a picture on the right, and keeps both in step
 * with the pane's store. An edit goes into the store, which announces it; mirror then rewrites the
 * controls and the picture from the values, while the handlers attached to the five transparency
 * values save them. An opacity takes a detour through snapping before it is saved. Loading sets
 * the same values and so takes the same path as an edit. Widgets must exist before mirror first
 * runs, because it uses them without checking.
 */
#include "prefs/design/PrefsTransparencyView.h"

#include "platform/x11/ArrowPointerImage.h"
#include "prefs/design/DesignTransparencyTab.h"
#include "prefs/design/DesignValues.h"
#include "prefs/design/DesignWriters.h"
#include "prefs/design/LayoutLivePreviewView.h"
#include "settings/AppConfig.h"
#include "settings/StoredNumbers.h"
#include "ui/ContinuousSlider.h"
#include "ui/Look.h"
#include "ui/SaveErrorLabel.h"
#include "ui/ValueText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int transparencyPaneTopMargin = 24, transparencyPaneSideMargin = 32, columnSpacing = 32,
              groupSpacing = 20, itemSpacing = 8, stillCaptionPadding = 4;
constexpr qreal bodyPoints = 13, stateCaptionPoints = 10;
// Shared by the sliders' range and the snapping, so both agree on the ends. From 0.1 to 1.0 in
// steps of 0.05 there are 19 positions.
constexpr double smallestOpacity = 0.1, largestOpacity = 1.0, opacityStep = 0.05;
constexpr double pointerOffsetX = -6, pointerOffsetY = -8, pointerSize = 28;

// Zero margins leave the distances to the spacings alone. The layout is made without a parent, so
// the caller has to hand it to a widget or another layout, which then owns it.
QVBoxLayout* stack(int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

PrefsTransparencyView::PrefsTransparencyView(QWidget* parent)
    : PrefsPane(parent) {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(transparencyPaneSideMargin, transparencyPaneTopMargin,
                             transparencyPaneSideMargin, 0);
    root->setSpacing(0);
    // The two columns stand in the middle of a wider pane.
    root->addStretch();
    root->addWidget(makeControls(), 0, Qt::AlignTop);
    root->addSpacing(columnSpacing);
    root->addWidget(makePreviewColumn(), 0, Qt::AlignTop);
    root->addStretch();
    // The width has room to spare: 32 + 320 + 32 + 210 + 32 = 626 of 660, and the stretches share
    // the rest. The height follows the columns where larger fonts need more than 380.
    setMinimumSize(preferredWidth, std::max(preferredHeight, root->minimumSize().height()));

    connect(&store, &StateStore::valueChanged, this, &PrefsTransparencyView::mirror);
    attachHandlers();
    // No change announces the values the members start with, so the controls are filled by hand
    // once.
    mirror();
}

PrefsTransparencyView::~PrefsTransparencyView() = default;

QWidget* PrefsTransparencyView::makeControls() {
    auto* column = new QWidget(this);
    // With the width fixed, the long descriptions wrap inside the column instead of widening the
    // pane.
    column->setFixedWidth(controlsWidth);
    auto* groups = stack(groupSpacing);
    column->setLayout(groups);

    auto* visibility = stack(itemSpacing);
    visibility->addWidget(DesignTransparencyTab::plainText(
        QStringLiteral("Visibility"),
        Look::relative(this, DesignTransparencyTab::headlinePoints, QFont::Bold), column));
    stillBox = new QCheckBox(QStringLiteral("Show items when mouse is still"), column);
    movingBox = new QCheckBox(QStringLiteral("Show items when mouse is moving"), column);
    for (QCheckBox* box : {stillBox, movingBox}) {
        box->setFont(Look::relative(this, bodyPoints));
        visibility->addWidget(box);
    }
    connect(stillBox, &QCheckBox::toggled, this, [this](bool on) { store.edit(showWhenStill, on); });
    connect(movingBox, &QCheckBox::toggled, this, [this](bool on) { store.edit(showWhenMoving, on); });
    groups->addLayout(visibility);

    // The call also fills in the slider and label pointers that mirror works with.
    groups->addWidget(sliderGroup(QStringLiteral("Still Transparency"),
                                  QStringLiteral("Transparency level when your mouse pointer is not moving"),
                                  still, stillValue, defaultOpacity, column));
    groups->addWidget(sliderGroup(QStringLiteral("Motion Transparency"),
                                  QStringLiteral("Different transparency when your mouse pointer is moving"),
                                  motion, motionValue, movingOpacity, column));
    groups->addWidget(new SaveErrorLabel(column));
    return column;
}

// Serves both opacities: the caller picks the value that the slider edits, and slider and
// valueLabel are handed back through the references. The label stays without its text until mirror
// writes it.
QWidget* PrefsTransparencyView::sliderGroup(const QString& title, const QString& description,
                                            ContinuousSlider*& slider, QLabel*& valueLabel,
                                            const StateStore::Value<double>& value, QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* items = stack(itemSpacing);
    group->setLayout(items);
    items->addWidget(DesignTransparencyTab::plainText(
        title, Look::relative(this, DesignTransparencyTab::headlinePoints, QFont::Bold), group));
    QLabel* caption = DesignTransparencyTab::plainText(
        description, Look::relative(this, DesignTransparencyTab::subheadlinePoints), group);
    caption->setWordWrap(true);
    Look::makeSecondary(caption);
    items->addWidget(caption);

    slider = new ContinuousSlider(smallestOpacity, largestOpacity, group);
    // One press of an arrow key moves one step of the grid the value settles on.
    slider->setKeyStep(opacityStep);
    slider->setShownScale(100);
    // The visible title is a separate label, so the slider carries the name and description itself
    // for screen readers.
    slider->setAccessibleName(title);
    slider->setAccessibleDescription(description);
    items->addLayout(DesignTransparencyTab::sliderRow(store, value, slider, sliderWidth, valueLabel));
    return group;
}

// The preview is made with default fields and gets real ones from mirror. The caption can stay
// fixed because the picture is drawn from the resting state alone and does not use the moving
// opacity.
QWidget* PrefsTransparencyView::makePreviewColumn() {
    auto* column = new QWidget(this);
    column->setFixedWidth(previewColumnWidth);
    auto* items = stack(itemSpacing);
    column->setLayout(items);
    QLabel* title = DesignTransparencyTab::plainText(QStringLiteral("Preview"),
                                                     Look::caption(this, QFont::DemiBold), column);
    Look::makeSecondary(title);
    livePreview = new LayoutLivePreviewView({}, column);
    QLabel* state = DesignTransparencyTab::plainText(QStringLiteral("Cursor still"),
                                                     Look::relative(this, stateCaptionPoints), column);
    Look::makeSecondary(state);
    state->setContentsMargins(0, stillCaptionPadding, 0, 0);
    items->addWidget(title);
    items->addWidget(livePreview);
    items->addWidget(state);
    return column;
}

// Attached once the first values stand, so those never run a writer.
void PrefsTransparencyView::attachHandlers() {
    // One generic handler fits all the flags, since saving reads the values from the store and
    // ignores the one passed in.
    const auto save = [this](auto) { saveTransparencySettings(); };
    handlers.push_back(showWhenStill.onChange(save));
    handlers.push_back(showWhenMoving.onChange(save));
    // The opacities do not save directly: a slider moves continuously, so its number is brought
    // onto a step first.
    handlers.push_back(defaultOpacity.onChange([this](double v) { snapOpacity(defaultOpacity, v); }));
    handlers.push_back(useMovingOpacity.onChange(save));
    handlers.push_back(movingOpacity.onChange([this](double v) { snapOpacity(movingOpacity, v); }));
}

// For 0.37, 0.37 / 0.05 = 7.4 rounds to 7, and 7 / 20 gives 0.35. A value of 1.3 is cut to 1 and
// gives 20 / 20. Just above the lower end, 0.11 rounds to 2 / 20 = 0.1, so rounding does not fall
// below the minimum.
double PrefsTransparencyView::snappedOpacity(double value) {
    // Written so that a value that is not a number settles too.
    if (!(value > smallestOpacity)) return smallestOpacity;
    // The nearest double to the step, so the file holds 0.35 rather than 7 × 0.05.
    return std::round(std::min(value, largestOpacity) / opacityStep) / std::round(1 / opacityStep);
}

// A value off the steps is moved onto one, which runs this again; only a value on a step is stored.
void PrefsTransparencyView::snapOpacity(const StateStore::Value<double>& value, double number) {
    // The exact comparison works because snapping a value already on a step returns the very same
    // double. So 0.37 sets 0.35, and the run for 0.35 finds no difference and saves. A snapping
    // that shifted its own results would keep the handler setting values without end.
    const double snapped = snappedOpacity(number);
    if (snapped == number)
        saveTransparencySettings();
    else
        value.set(snapped);
}

// Reads all five values afresh, so a change of one also writes the other four as they stand. The
// braces fill the fields by position: two flags or the two opacities swapped here would still
// compile.
void PrefsTransparencyView::saveTransparencySettings() {
    DesignWriters::saveTransparency({showWhenStill.get(), showWhenMoving.get(), defaultOpacity.get(),
                                     useMovingOpacity.get(), movingOpacity.get()});
}

// The constructor reads no settings, so the stored values first reach the pane here, and each
// later appearance reads them again.
void PrefsTransparencyView::paneWillAppear() {
    loadSettings();
}

// No flag guards the load: every value it changes runs its handler once it is over, as an edit does.
void PrefsTransparencyView::loadSettings() {
    // Holds the handlers back until the function returns. A handler run midway would save the flag
    // just read together with opacities not read yet, and so overwrite stored values with old
    // ones.
    const StateStore::Change load(store);
    const Settings settings = AppConfig::shared().loadSettings();
    // A flag that is not stored counts as true, which is also what the members start with, so its
    // absence changes nothing on a first load.
    showWhenStill.set(settings.cursorAdditionShowWhenStill.value_or(true));
    showWhenMoving.set(settings.cursorAdditionShowWhenMoving.value_or(true));
    defaultOpacity.set(StoredNumbers::defaultOpacity(settings));
    useMovingOpacity.set(settings.cursorAdditionsUseMotionOpacity.value_or(true));
    movingOpacity.set(StoredNumbers::motionOpacity(settings));
    // Offsets worked out from the direction are only shown: this pane stores no placement.
    const DesignValues values = DesignValues::fromSettings(settings, ArrowPointerImage::size().width());
    placementOffset.set(values.offset);
    if (values.orientation) orientation.set(*values.orientation);
    clock.load(settings, values);
    useLegacyGlowBorder.set(settings.cursorUseLegacyGlowBorder.value_or(false));
}

// The constructor has set the minimum height, so the hint does not fall below what the columns
// need.
QSize PrefsTransparencyView::sizeHint() const {
    return {preferredWidth, std::max(preferredHeight, minimumHeight())};
}

// While a value is still between steps the text drops the fraction: 0.378 reads "37% visible", not
// 38.
QString PrefsTransparencyView::valueText(double opacity) {
    return QStringLiteral("%1% visible").arg(ValueText::truncated(std::clamp(opacity * 100, 0.0, 100.0), 0));
}

// Rewrites everything whichever value changed, so no control has to know which values it depends
// on.
void PrefsTransparencyView::mirror() {
    {
        // Without the blockers setChecked would emit toggled, and the pane's own update would come
        // back as an edit. The braces end the blocking as soon as both boxes are set.
        const QSignalBlocker quietStill(stillBox);
        const QSignalBlocker quietMoving(movingBox);
        stillBox->setChecked(showWhenStill.get());
        movingBox->setChecked(showWhenMoving.get());
    }
    // Setting the sliders from the store also moves the handle when snapping has changed the
    // number, say from 0.37 to 0.35.
    still->setNumber(defaultOpacity.get());
    motion->setNumber(movingOpacity.get());
    // An unticked box only disables its slider. The opacity stays in the store and is saved as
    // before, so ticking the box again brings back the same level.
    still->setEnabled(showWhenStill.get());
    motion->setEnabled(showWhenMoving.get());
    stillValue->setText(valueText(defaultOpacity.get()));
    motionValue->setText(valueText(movingOpacity.get()));

    LayoutLivePreviewView::Fields fields;
    fields.placementOffsetX = placementOffset.get().x;
    fields.placementOffsetY = placementOffset.get().y;
    fields.orientation = orientation.get();
    fields.showClock = clock.showClock.get();
    fields.clockText = clock.clockText();
    fields.clockColor = clock.clockColor.get();
    fields.clockGlowColor = clock.clockGlowColor.get();
    fields.clockFontOption = clock.clockFontOption.get();
    fields.legacyGlowEnabled = useLegacyGlowBorder.get();
    fields.outlineStyle = OutlineStyle::solid;
    fields.containerAlignment = Qt::AlignHCenter;
    fields.previewSize = previewSize;
    // The picture shows the items as they rest; hidden then, they show faintly rather than not at all.
    fields.opacity = showWhenStill.get() ? defaultOpacity.get() : hiddenPreviewOpacity;
    fields.background = PreviewBackground::Fill::blueSolid;
    // The pane holds no size values, so the picture keeps this scale whatever sizes are stored.
    fields.iconScale = 1;
    fields.clockScale = 1;
    fields.cursorOffsetX = pointerOffsetX;
    fields.cursorOffsetY = pointerOffsetY;
    fields.cursorSize = pointerSize;
    livePreview->setFields(fields);
}
