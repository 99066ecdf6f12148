/*
 * Builds a column of preset buttons and two opacity sliders with their texts, all working on
 * values of the caller's store. A chosen button sets the preset and a moved slider sets its own
 * opacity; neither handler touches the other's value. Each change of the store runs mirror, which
 * reads preset and opacities back into the widgets. The widgets are made by presetsColumn and
 * block, which have to run before the first mirror because it uses their pointers unchecked.
 */
#include "prefs/design/DesignTransparencyTab.h"

#include "ui/ContinuousSlider.h"
#include "ui/Look.h"
#include "ui/RadioGroupKeys.h"
#include "ui/ValueText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Used for the text alone: in either label an opacity that is not finite reads as 100% visible.
constexpr double defaultOpacity = 1;
constexpr int presetSpacing = 8, blockSpacing = 6, blocksSpacing = 12, sliderSpacing = 12;
constexpr qreal valuePoints = 11, radioPoints = 13;
} // namespace

QLabel* DesignTransparencyTab::plainText(const QString& content, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    // By default QLabel guesses from the content whether a text is rich text; a fixed format takes
    // that guess away.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

DesignTransparencyTab::DesignTransparencyTab(StateStore& store, Values values, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , values(std::move(values)) {
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(columnSpacing);
    columns->addWidget(presetsColumn(), 0, Qt::AlignTop);
    auto* sliders = new QWidget(this);
    auto* blocks = new QVBoxLayout(sliders);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(blocksSpacing);
    // The still and stillValue members are passed by reference and are null until block fills
    // them. The bound value comes from this->values, as the parameter of that name has been moved
    // from.
    blocks->addWidget(block(QStringLiteral("Still Transparency"),
                            QStringLiteral("Transparency when mouse pointer is not moving"), still,
                            stillValue, this->values.defaultOpacity));
    blocks->addWidget(block(QStringLiteral("Motion Transparency"),
                            QStringLiteral("Different transparency when mouse pointer is moving"), motion,
                            motionValue, this->values.movingOpacity));
    columns->addWidget(sliders, 0, Qt::AlignTop);
    columns->addStretch();
    connect(&store, &StateStore::valueChanged, this, &DesignTransparencyTab::mirror);
    mirror();
}

QWidget* DesignTransparencyTab::presetsColumn() {
    auto* column = new QWidget(this);
    column->setMinimumWidth(presetsMinimumWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(presetSpacing);
    stack->addWidget(
        plainText(QStringLiteral("Presets"), Look::relative(this, headlinePoints, QFont::Bold), column));
    group = new QButtonGroup(column);
    for (const Preset& preset : presets) {
        auto* button = new QRadioButton(QString::fromUtf8(preset.title), column);
        button->setFont(Look::relative(this, radioPoints));
        // The enum's number is the button's id, which the toggle handler casts back and
        // presetButton looks up. No preset may therefore be -1, which QButtonGroup takes as a
        // request to assign an id itself.
        group->addButton(button, int(preset.preset));
        stack->addWidget(button);
    }
    new RadioGroupKeys(group);
    // Toggled rather than clicked: a screen reader's toggle action chooses a button without a click.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Choosing another preset toggles two buttons, the old one off and the new one on; only
        // the second carries the choice.
        if (!checked) return;
        const StateStore::Change choice(store);
        values.selectedPreset.set(TransparencyPreset(id));
    });
    stack->addStretch();
    return column;
}

QWidget* DesignTransparencyTab::block(const QString& title, const QString& description,
                                      ContinuousSlider*& slider, QLabel*& valueLabel,
                                      const StateStore::Value<double>& value) {
    auto* widget = new QWidget(this);
    auto* stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(blockSpacing);
    stack->addWidget(plainText(title, Look::relative(this, headlinePoints, QFont::Bold), widget));
    QLabel* caption = plainText(description, Look::relative(this, subheadlinePoints), widget);
    // Wrapped, so the presets beside keep the width their texts need.
    caption->setWordWrap(true);
    Look::makeSecondary(caption);
    stack->addWidget(caption);
    // The slider needs its parent before sliderRow is called, which takes the label's parent and
    // the font's base from it. Its numbers are opacities from 0 to 1.
    slider = new ContinuousSlider(0, 1, widget);
    slider->setShownScale(100);
    slider->setAccessibleName(title);
    stack->addLayout(sliderRow(store, value, slider, sliderControlWidth, valueLabel));
    return widget;
}

// Creates the label and hands it out through the reference, with an empty text that the caller has
// to fill and keep up to date. The row comes back without a parent, for the caller to add to a
// layout.
QHBoxLayout* DesignTransparencyTab::sliderRow(StateStore& store, const StateStore::Value<double>& value,
                                              ContinuousSlider* slider, int sliderWidth,
                                              QLabel*& valueLabel) {
    QWidget* parent = slider->parentWidget();
    auto* row = new QHBoxLayout;
    row->setSpacing(sliderSpacing);
    slider->setFixedWidth(sliderWidth);
    valueLabel = plainText(QString(), Look::relative(parent, valuePoints), parent);
    valueLabel->setFixedWidth(valueWidth);
    valueLabel->setAlignment(Qt::AlignCenter);
    Look::makeSecondary(valueLabel);
    row->addWidget(slider);
    row->addWidget(valueLabel);
    row->addStretch();
    // The slider is also the context object, so the connection ends with it. The store is held by
    // reference and must outlive the slider; the value handle is copied.
    QObject::connect(slider, &ContinuousSlider::numberChanged, slider,
                     [&store, value](double number) { store.edit(value, number); });
    return row;
}

// The cast holds because presetsColumn adds nothing but radio buttons to the group. A preset
// missing from the presets table would give null, which mirror does not check for.
QRadioButton* DesignTransparencyTab::presetButton(TransparencyPreset preset) const {
    return static_cast<QRadioButton*>(group->button(int(preset)));
}

QString DesignTransparencyTab::valueText(double value, double fallback) {
    // For 0.456 the number is 45.6 and the text "45% visible". Only %1 is a placeholder; the
    // percent sign after it stays in the text.
    return QStringLiteral("%1% visible").arg(ValueText::truncated(value * 100, fallback * 100));
}

void DesignTransparencyTab::mirror() {
    {
        // The blocker sits on the group because the handler listens to the group's idToggled;
        // without it, showing a preset would write it to the store as a choice. Checking one
        // button unchecks the previous one, as the group is exclusive.
        const QSignalBlocker quiet(group);
        presetButton(values.selectedPreset.get())->setChecked(true);
    }
    still->setNumber(values.defaultOpacity.get());
    motion->setNumber(values.movingOpacity.get());
    stillValue->setText(valueText(values.defaultOpacity.get(), defaultOpacity));
    motionValue->setText(valueText(values.movingOpacity.get(), defaultOpacity));
}
