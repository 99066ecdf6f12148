/*
 * Puts two segmented controls and two sliders over four values of the caller's store and keeps
 * both sides in step. A user's edit sets its value inside a StateStore::Change; the store's
 * valueChanged then runs mirror, which reads all the values back into the controls and the two
 * percentage texts. Nothing here writes settings: an edit ends at the store. The constructor calls
 * mirror last, because it needs the finished widgets and gives them their first values.
 */
#include "prefs/design/DesignLayoutTab.h"

#include "ui/ContinuousSlider.h"
#include "ui/Look.h"
#include "ui/PercentText.h"
#include "ui/SegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// The parameter is moved into the member of the same name and hides it in the body, so the code
// below has to say this->values; the bare name would be the moved-from parameter.
DesignLayoutTab::DesignLayoutTab(StateStore& store, Values values, QWidget* parent)
    : QWidget(parent)
    , values(std::move(values))
    , arrange(new SegmentedControl({QStringLiteral("Horizontally"), QStringLiteral("Vertically")}, this))
    , stack(new SegmentedControl({QStringLiteral("Oldest First"), QStringLiteral("Newest First")}, this))
    , iconSlider(new ContinuousSlider(smallestSize, largestSize, this))
    , clockSlider(new ContinuousSlider(smallestSize, largestSize, this))
    , iconText(new QLabel(this))
    , clockText(new QLabel(this)) {
    iconSlider->setShownScale(100);
    clockSlider->setShownScale(100);
    auto* caption = new QLabel(
        QStringLiteral("Drag the container in the preview to set the default position for icons and clock."),
        this);
    caption->setWordWrap(true);
    caption->setFont(Look::relative(this, 12));

    auto* left = new QVBoxLayout;
    left->setSpacing(rowSpacing);
    left->addWidget(row(this, QStringLiteral("Arrange Icons"), arrange));
    left->addWidget(row(this, QStringLiteral("Stack Icons"), stack));
    auto* right = new QVBoxLayout;
    right->setSpacing(rowSpacing);
    right->addWidget(row(this, QStringLiteral("Icon Size"), iconSlider, iconText));
    right->addWidget(row(this, QStringLiteral("Clock Size"), clockSlider, clockText));
    auto* columns = new QHBoxLayout;
    // Zero, so that the spacer item between the columns is their only gap; a layout spacing would
    // be added to its 16 pixels and could not shrink.
    columns->setSpacing(0);
    columns->addLayout(left);
    // The gap gives way first when the pane is narrower than the two columns want.
    columns->addSpacerItem(new QSpacerItem(columnSpacing, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    columns->addLayout(right);
    columns->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    layout->addWidget(caption);
    layout->addLayout(columns);

    // Each edit is handled as soon as it is made.
    const auto edit = [&store](auto value) {
        // The value handle is copied into the handler, while the store is held by reference and so
        // must outlive the tab's controls.
        return [&store, value](auto chosen) {
            const StateStore::Change change(store);
            value.set(chosen);
        };
    };
    // The index is cast straight to the enum and mirror casts it back, so the titles given to each
    // segmented control must stay in the order of the enum's values.
    connect(arrange, &SegmentedControl::activated, this,
            [set = edit(this->values.orientation)](int index) { set(Orientation(index)); });
    connect(stack, &SegmentedControl::activated, this,
            [set = edit(this->values.stackOrder)](int index) { set(StackOrder(index)); });
    connect(iconSlider, &ContinuousSlider::numberChanged, this, edit(this->values.iconSize));
    connect(clockSlider, &ContinuousSlider::numberChanged, this, edit(this->values.clockSize));
    connect(&store, &StateStore::valueChanged, this, &DesignLayoutTab::mirror);
    mirror();
}

// The presence of a value text tells a slider from a segmented control. With one, the control is
// 120 pixels wide; without one, it gets 180 or its size hint if that is larger, so a hint of 210
// gives 210.
QWidget* DesignLayoutTab::row(QWidget* parent, const QString& title, QWidget* control, QWidget* valueText,
                              int height) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(height);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(controlSpacing);
    auto* label = new QLabel(title, line);
    label->setFont(Look::relative(parent, 12, QFont::Medium));
    label->setFixedWidth(labelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control);
    control->setAccessibleName(title);
    // A segmented control is never narrower than its titles need, whatever the desktop font.
    control->setFixedWidth(valueText ? sliderWidth : std::max(segmentedWidth, control->sizeHint().width()));
    layout->addWidget(label);
    // Adding the control to this layout also makes it a child of the line, though the constructor
    // created it as a child of the tab; the same goes for the value text below.
    layout->addWidget(control);
    if (valueText) {
        valueText->setFont(Look::relative(parent, 11));
        Look::makeSecondary(valueText);
        valueText->setFixedWidth(valueWidth);
        layout->addWidget(valueText);
    }
    return line;
}

QString DesignLayoutTab::sizeText(double value, double fallback) {
    return PercentText::rounded(std::isfinite(value) ? value : fallback);
}

void DesignLayoutTab::mirror() {
    // While blocked, the segmented controls emit nothing when their index is set, so a refresh
    // cannot come back as an edit.
    const QSignalBlocker quietArrange(arrange);
    const QSignalBlocker quietStack(stack);
    arrange->setCurrentIndex(int(values.orientation.get()));
    stack->setCurrentIndex(int(values.stackOrder.get()));
    iconSlider->setNumber(values.iconSize.get());
    clockSlider->setNumber(values.clockSize.get());
    // The fallback is read from the store at each refresh, so the text of a size that is not
    // finite follows the current base.
    iconText->setText(sizeText(values.iconSize.get(), values.sizeBase.get()));
    clockText->setText(sizeText(values.clockSize.get(), values.sizeBase.get()));
}
