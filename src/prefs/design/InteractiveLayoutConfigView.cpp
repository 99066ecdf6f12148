/*
 * Shows a draggable preview of the items around the pointer and, on request, controls for
 * arrangement, stacking and sizes. Drags and edits set bound values of the caller's store inside a
 * StateStore::Change, and the store's valueChanged runs mirror, which refreshes preview and
 * controls from the bindings. The preview's sizes come from the overlay model when there is one,
 * so mirror also runs after a layout notification. The clock's look is not bound: setClock passes
 * it in.
 */
#include "prefs/design/InteractiveLayoutConfigView.h"

#include "platform/common/NotificationCenter.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "settings/OverlayModel.h"
#include "settings/OverlaySizes.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/Look.h"
#include "ui/PercentText.h"
#include "ui/SegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int captionSpacing = 8;
constexpr int sliderTextSpacing = 12;

// The slider's positions are the tenths from 0.4 to 1.6.
int sliderPosition(double value) {
    // lround has no defined result for NaN or infinity, so such a value takes the lowest position,
    // 4.
    if (!std::isfinite(value)) return int(std::lround(InteractiveLayoutConfigView::smallestSize * 10));
    // Rounded, because a quotient such as 0.7 / 0.1 can fall just short of 7. The result is not
    // limited here: 2.0 gives 20, which the slider itself cuts to its maximum of 16.
    return int(std::lround(value / InteractiveLayoutConfigView::sizeStep));
}
} // namespace

// Several parameters hide members of the same name, and bindings is moved from, so the handlers
// below go through this-> to reach the members.
InteractiveLayoutConfigView::InteractiveLayoutConfigView(StateStore& store, Bindings bindings,
                                                         bool showControls, bool showDotGrid,
                                                         int columnSpacing, int controlSpacing,
                                                         int controlGroupSpacing, int segmentedControlWidth,
                                                         QWidget* parent)
    : QWidget(parent)
    , columnSpacing(columnSpacing)
    , controlSpacing(controlSpacing)
    , controlGroupSpacing(controlGroupSpacing)
    , segmentedControlWidth(segmentedControlWidth)
    , store(store)
    , bindings(std::move(bindings))
    , captionLabel(new QLabel(QStringLiteral("Drag the container around the mouse pointer below to set the "
                                             "default position for items when they appear."),
                              this))
    , dragPreview(new InteractiveDragPreview(AppConfig::shared().systemPointerSize(), this)) {
    captionLabel->setWordWrap(true);
    captionLabel->setFont(Look::relative(this, 12));
    captionLabel->setBuddy(dragPreview);
    dragPreview->setShowsDotGrid(showDotGrid);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(captionSpacing);
    column->addWidget(captionLabel);
    column->addWidget(dragPreview);
    // Without controls, controlArea stays null, which mirror takes as the sign to stop after the
    // preview. With them, they must exist before the mirror call at the end.
    if (showControls) column->addWidget(makeControls());

    // The dragged offset goes to the store and not straight back to the preview, which gets it
    // again through mirror.
    connect(dragPreview, &InteractiveDragPreview::placementOffsetDragged, this, [this](QPointF offset) {
        const StateStore::Change step(this->store);
        this->bindings.placementOffset.set({offset.x(), offset.y()});
    });
    connect(&store, &StateStore::valueChanged, this, &InteractiveLayoutConfigView::mirror);
    // A size written by a pane reaches the model once every observer, the overlay's included, has heard it.
    sizesObserver =
        NotificationCenter::defaultCenter().observe(NotificationNames::prefsLayoutSettingsDidChange, [this] {
            // The queued call runs from the event loop, after the posting code has returned there;
            // Qt drops it if the view is destroyed first.
            QMetaObject::invokeMethod(this, &InteractiveLayoutConfigView::mirror, Qt::QueuedConnection);
        });
    mirror();
}

// Reads the bindings member, so it can only run once the constructor has initialised it. The
// control area comes first, as the widgets below take it as their parent.
QWidget* InteractiveLayoutConfigView::makeControls() {
    controlArea = new QWidget(this);
    arrange =
        new SegmentedControl({QStringLiteral("Horizontally"), QStringLiteral("Vertically")}, controlArea);
    stack =
        new SegmentedControl({QStringLiteral("Oldest First"), QStringLiteral("Newest First")}, controlArea);
    clockSlider = makeSizeSlider(bindings.clockSliderValue);
    iconSlider = makeSizeSlider(bindings.iconSliderValue);
    clockText = new QLabel(controlArea);
    iconText = new QLabel(controlArea);

    auto* left = new QVBoxLayout;
    left->setSpacing(controlGroupSpacing);
    left->addWidget(group(QStringLiteral("Arrange Icons"), arrange, controlArea));
    left->addWidget(group(QStringLiteral("Stack Icons"), stack, controlArea));
    auto* right = new QVBoxLayout;
    right->setSpacing(controlGroupSpacing);
    right->addWidget(
        group(QStringLiteral("Clock Size"), sizeControl(clockSlider, clockText, controlArea), controlArea));
    right->addWidget(
        group(QStringLiteral("Icon Size"), sizeControl(iconSlider, iconText, controlArea), controlArea));
    // For the sizes, group gives its accessible name to the row that holds slider and text, so the
    // sliders need names of their own.
    clockSlider->setAccessibleName(QStringLiteral("Clock Size"));
    iconSlider->setAccessibleName(QStringLiteral("Icon Size"));

    auto* columns = new QHBoxLayout(controlArea);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addLayout(left);
    // The fixed spacing is the least gap between the columns; the stretch after it takes any spare
    // width and pushes the right column to the edge.
    columns->addSpacing(columnSpacing);
    columns->addStretch(1);
    columns->addLayout(right);

    // Makes a handler that holds its own copy of the value handle and reaches the store through
    // the view.
    const auto edit = [this](auto value) {
        return [this, value](auto chosen) {
            const StateStore::Change change(store);
            value.set(chosen);
        };
    };
    // The index becomes the enum value directly, so the titles above must keep the enum's order;
    // mirror relies on the same match.
    connect(arrange, &SegmentedControl::activated, this,
            [set = edit(bindings.orientation)](int index) { set(Orientation(index)); });
    connect(stack, &SegmentedControl::activated, this,
            [set = edit(bindings.stackOrder)](int index) { set(StackOrder(index)); });
    return controlArea;
}

QSlider* InteractiveLayoutConfigView::makeSizeSlider(StateStore::Value<double> value) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    // Must come before the connection below: raising the minimum moves a new slider from 0 to 4,
    // and that valueChanged would be stored as if the user had chosen 0.4.
    slider->setRange(sliderPosition(smallestSize), sliderPosition(largestSize));
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setFocusPolicy(Qt::StrongFocus);
    // QSlider emits valueChanged for changes made by code too, not just for the user's, which is
    // why mirror has to block the sliders.
    connect(slider, &QSlider::valueChanged, this, [this, value](int position) {
        const StateStore::Change change(store);
        // Divided, so seven tenths store as 0.7 rather than as 7 × 0.1.
        value.set(position / std::round(1 / sizeStep));
    });
    return slider;
}

QWidget* InteractiveLayoutConfigView::group(const QString& title, QWidget* control, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(controlSpacing);
    auto* label = new QLabel(title, box);
    label->setFont(Look::relative(this, 12, QFont::Medium));
    label->setBuddy(control);
    control->setAccessibleName(title);
    layout->addWidget(label);
    layout->addWidget(control, 0, Qt::AlignLeft);
    // Only a segmented control is sized here, to the common width or to its hint if that is
    // larger; a size row keeps the widths that sizeControl set.
    if (qobject_cast<SegmentedControl*>(control))
        control->setFixedWidth(std::max(segmentedControlWidth, control->sizeHint().width()));
    return box;
}

QWidget* InteractiveLayoutConfigView::sizeControl(QSlider* slider, QLabel* valueText, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sliderTextSpacing);
    // makeSizeSlider created the slider as a child of the view; it now moves into the row that
    // lays it out.
    slider->setParent(row);
    slider->setFixedWidth(segmentedControlWidth);
    valueText->setParent(row);
    valueText->setFont(Look::relative(this, 11));
    // A fixed width keeps the row from shifting as the number of digits changes.
    valueText->setFixedWidth(valueTextWidth);
    valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Look::makeSecondary(valueText);
    layout->addWidget(slider);
    layout->addWidget(valueText);
    return row;
}

// Refreshes at once, unlike the queued refresh after a notification, so the overlay model must
// already hold the new sizes.
void InteractiveLayoutConfigView::showPublishedSizes() {
    mirror();
}

QPointF InteractiveLayoutConfigView::offsetCentredAt(QPointF centre) const {
    return dragPreview->offsetCentredAt(centre);
}

void InteractiveLayoutConfigView::setClock(const Clock& newClock) {
    clock = newClock;
    // The clock is not a store value, so no valueChanged follows and the refresh has to be started
    // here.
    mirror();
}

void InteractiveLayoutConfigView::mirror() {
    {
        // Keeps the preview silent while its offset is set, so a refresh cannot be taken for a
        // drag and written back to the store.
        const QSignalBlocker quiet(dragPreview);
        const PlacementOffset offset = bindings.placementOffset.get();
        dragPreview->setPlacementOffset({offset.x, offset.y});
    }
    InteractiveDragPreview::Sample sample;
    sample.orientation = bindings.orientation.get();
    sample.stackOrder = bindings.stackOrder.get();
    sample.showClock = clock.showClock;
    sample.clockText = clock.clockText;
    sample.clockColor = clock.clockColor;
    sample.clockGlowColor = clock.clockGlowColor;
    sample.clockFontOption = clock.clockFontOption;
    // The sizes the items beside the pointer draw, which a slider need not show; the sliders' while no
    // overlay stands by.
    if (const OverlayModel* model = AppConfig::shared().overlay()) {
        sample.iconSize = model->state().iconSize;
        sample.clockSize = model->state().clockSize;
    } else {
        // The bindings hold factors and the sample takes points, as the overlay's state does,
        // hence the conversion in this branch alone.
        sample.iconSize = bindings.iconSliderValue.get() * pointsPerSizeFactor;
        sample.clockSize = bindings.clockSliderValue.get() * pointsPerSizeFactor;
    }
    // Fixed opacities for the preview, whatever opacities are stored.
    sample.defaultOpacity = 1.0;
    sample.movingOpacity = 0.2;
    dragPreview->setSample(sample);
    if (!controlArea) return;
    const QSignalBlocker quietArrange(arrange);
    const QSignalBlocker quietStack(stack);
    // Needed to keep a size that the slider cannot show: 2.0 puts the slider at 16, and without
    // the blocker its signal would replace the bound value with 1.6.
    const QSignalBlocker quietClock(clockSlider);
    const QSignalBlocker quietIcon(iconSlider);
    arrange->setCurrentIndex(int(bindings.orientation.get()));
    stack->setCurrentIndex(int(bindings.stackOrder.get()));
    clockSlider->setValue(sliderPosition(bindings.clockSliderValue.get()));
    iconSlider->setValue(sliderPosition(bindings.iconSliderValue.get()));
    // The text shows the value as it is, also beyond the slider's range.
    clockText->setText(PercentText::rounded(bindings.clockSliderValue.get()));
    iconText->setText(PercentText::rounded(bindings.iconSliderValue.get()));
}
