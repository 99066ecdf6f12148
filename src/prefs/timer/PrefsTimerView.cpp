/*
 * Builds a page of controls for how timers look and count, and keeps them in step with a store of
 * values. A control only edits its value in the store; the change signal then redraws all the
 * controls through mirror(), and a handler attached to each value passes it to TimerWriters.
 * Appearing reads the stored settings into the same values. Colours, sizes, sliders and wells sit
 * in arrays indexed by slot, so the order of the slots has to agree across all of them.
 */
#include "prefs/timer/PrefsTimerView.h"

#include "settings/AppConfig.h"
#include "ui/ColorWell.h"
#include "ui/ContinuousSlider.h"
#include "ui/Divider.h"
#include "ui/FontOptionMenu.h"
#include "ui/FormRow.h"
#include "ui/Look.h"
#include "ui/SaveErrorLabel.h"
#include "ui/SegmentedControl.h"
#include "ui/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

const QString PrefsTimerView::detectionTitle = QStringLiteral("Detect timers\nof the Clock app");
const QString PrefsTimerView::detectionNote =
    QStringLiteral("Automatically display the running timers of the Clock app, read from its timer store on "
                   "this computer.");

namespace {
constexpr int rowSpacing = 12, sizeSliderSpacing = 8, sliderWidth = 120, sliderTextWidth = 30,
              fontMenuWidth = 200, wellSpacing = 24, captionMinimumWidth = 44, directionWidth = 180,
              noteSpacing = 6;
constexpr qreal captionPoints = 11, notePoints = 11;
// The index is the level and also the slot of its background colour; the slot of its text colour
// is four higher.
const char* const levels[] = {"Started", "Almost done", "Ending", "Complete"};

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Look::relative(parent, captionPoints, QFont::Medium));
    label->setMinimumWidth(captionMinimumWidth);
    Look::makeSecondary(label);
    return label;
}

QWidget* divider(QWidget* parent) {
    return new Divider(Qt::Horizontal, parent);
}
} // namespace

PrefsTimerView::PrefsTimerView(QWidget* parent)
    : PrefsPane(parent) {
    // The colour and size values are made first, from the defaults, because the controls' handlers
    // and mirror() find them by slot.
    const TimerValues initial = TimerValues::defaults();
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = store.value(initial.colors[i]);
    for (size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = store.value(initial.sizes[i]);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(Look::paneMargin, Look::paneMargin, Look::paneMargin, Look::paneMargin);
    page->setSpacing(rowSpacing);
    style = new QComboBox(this);
    // The order has to match TimerVisualizationType, since the index is cast to that type on a
    // choice and back again in mirror().
    style->addItems({QStringLiteral("Text"), QStringLiteral("Radial"), QStringLiteral("Linear")});
    style->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    page->addWidget(new FormRow(QStringLiteral("Display Style"), style, Qt::AlignTop, 0, this));
    fonts = new FontOptionMenu(this);
    fonts->setFixedWidth(fontMenuWidth);
    fontRowWidget = new FormRow(QStringLiteral("Font"), fonts, Qt::AlignTop, 0, this);
    page->addWidget(fontRowWidget);
    // Slider ranges by slot. The rows are kept in sizeRows so that mirror() can show only those
    // that belong to the chosen style.
    const struct {
        SizeSlot slot;
        const char* title;
        double minimum, maximum;
    } sliderRows[] = {{SizeSlot::textSize, "Text Size", 10, 40},
                      {SizeSlot::arcThickness, "Arc Thickness", 4, 24},
                      {SizeSlot::linearWidth, "Bar Width", 100, 300},
                      {SizeSlot::linearHeight, "Bar Height", 4, 16}};
    for (const auto& row : sliderRows) {
        sizeRows[size_t(row.slot)] =
            new FormRow(QString::fromUtf8(row.title),
                        makeSlider(row.slot, QString::fromUtf8(row.title), row.minimum, row.maximum),
                        Qt::AlignTop, 0, this);
        page->addWidget(sizeRows[size_t(row.slot)]);
    }
    page->addWidget(divider(this));
    auto* captions = new QWidget(this);
    auto* captionRow = new QHBoxLayout(captions);
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(wellSpacing);
    captionRow->addWidget(caption(QStringLiteral("Background"), captions));
    captionRow->addWidget(caption(QStringLiteral("Text"), captions));
    captionRow->addStretch();
    // Kept as a member because the captions disappear with the text colours when another style is
    // chosen.
    header = new FormRow(QString(), captions, Qt::AlignVCenter, 0, this);
    page->addWidget(header);
    for (int level = 0; level < 4; ++level)
        page->addWidget(
            new FormRow(QString::fromUtf8(levels[level]), makeColorRow(level), Qt::AlignVCenter, 0, this));
    reset = new QPushButton(QStringLiteral("Reset Colors"), this);
    reset->setFont(Look::relative(this, captionPoints));
    reset->setAccessibleName(reset->text());
    page->addWidget(new FormRow(QString(), reset, Qt::AlignVCenter, 0, this));
    page->addWidget(divider(this));
    direction = new SegmentedControl({QStringLiteral("Count Down"), QStringLiteral("Count Up")}, this);
    // At least 180 wide, but wider when the labels need it: a hint of 210 gives 210, one of 150
    // gives 180.
    direction->setFixedWidth(std::max(directionWidth, direction->sizeHint().width()));
    page->addWidget(new FormRow(QStringLiteral("Direction"), direction, Qt::AlignTop, 0, this));
    page->addWidget(divider(this));
    page->addWidget(new FormRow(detectionTitle, makeDetectionControl(), Qt::AlignTop, 0, this));
    page->addWidget(new SaveErrorLabel(this));
    page->addStretch();

    // activated is sent for a choice by the user only, not when code sets the index.
    connect(style, &QComboBox::activated, this,
            [this](int index) { store.edit(visualizationType, TimerVisualizationType(index)); });
    connect(fonts, &FontOptionMenu::optionChosen, this,
            [this](const ClockFontOption& option) { store.edit(fontOption, option); });
    connect(reset, &QPushButton::clicked, this, &PrefsTimerView::resetColors);
    // Segment 1 is "Count Up"; mirror() uses the same numbering the other way round.
    connect(direction, &SegmentedControl::activated, this,
            [this](int index) { store.edit(countUp, index == 1); });
    connect(&store, &StateStore::valueChanged, this, &PrefsTimerView::mirror);
    attachHandlers();
    // Goes last, because it reaches into every slider, text and well that was built above, and it
    // also hides the rows the first style does not use.
    mirror();
}

PrefsTimerView::~PrefsTimerView() = default;

// A fixed size, so the pane's hint does not jump as a change of style shows and hides rows.
QSize PrefsTimerView::sizeHint() const {
    return {preferredWidth, preferredHeight};
}

// Besides building the row, it enters the slider and its text under their slot. mirror() goes
// through all the slots, so each needs one call to this method first.
QWidget* PrefsTimerView::makeSlider(SizeSlot slot, const QString& title, double minimum, double maximum) {
    auto* control = new QWidget(this);
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(sizeSliderSpacing);
    auto* slider = new ContinuousSlider(minimum, maximum, control);
    slider->setFixedWidth(sliderWidth);
    slider->setAccessibleName(title);
    auto* text = new QLabel(control);
    text->setFont(Look::relative(this, captionPoints));
    // A fixed width keeps the row steady while the number of digits changes.
    text->setFixedWidth(sliderTextWidth);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Look::makeSecondary(text);
    row->addWidget(slider);
    row->addWidget(text);
    row->addStretch();
    sliders[size_t(slot)] = slider;
    sliderTexts[size_t(slot)] = text;
    // Only the store is edited here; the number beside the slider follows when mirror() runs.
    connect(slider, &ContinuousSlider::numberChanged, this,
            [this, slot](double value) { store.edit(sizes[size_t(slot)], value); });
    return control;
}

QWidget* PrefsTimerView::makeColorRow(int level) {
    auto* control = new QWidget(this);
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(wellSpacing);
    const QString name = QString::fromUtf8(levels[level]);
    // Level 2, for example, gets slots 2 and 6, whose wells are named "Ending Background" and
    // "Ending Text".
    for (const size_t slot : {size_t(level), size_t(level) + 4}) {
        auto* colorWell = new ColorWell(control);
        // Named as the captions above the columns read.
        colorWell->setAccessibleName(name +
                                     (slot < 4 ? QStringLiteral(" Background") : QStringLiteral(" Text")));
        colorWell->setMinimumWidth(captionMinimumWidth);
        row->addWidget(colorWell);
        wells[slot] = colorWell;
        connect(colorWell, &ColorWell::colorPicked, this,
                [this, slot](const QColor& color) { store.edit(colors[slot], color); });
    }
    row->addStretch();
    return control;
}

QWidget* PrefsTimerView::makeDetectionControl() {
    auto* control = new QWidget(this);
    auto* column = new QVBoxLayout(control);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(noteSpacing);
    detection = new QCheckBox(control);
    // The line break serves only the visible label. replace() changes the string in place, so it
    // works on a copy of the constant.
    detection->setAccessibleName(QString(detectionTitle).replace('\n', ' '));
    detection->setAccessibleDescription(detectionNote);
    auto* note = new QLabel(detectionNote, control);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(Look::relative(this, notePoints));
    Look::makeSecondary(note);
    column->addWidget(detection);
    column->addWidget(note);
    // toggled also fires when code sets the box, which is why mirror() blocks the signals around
    // it.
    connect(detection, &QCheckBox::toggled, this, [this](bool on) { store.edit(detectionEnabled, on); });
    return control;
}

// Attached once the first values stand, so those never run a writer.
void PrefsTimerView::attachHandlers() {
    handlers.push_back(detectionEnabled.onChange(&TimerWriters::saveDetectionEnabled));
    handlers.push_back(visualizationType.onChange(&TimerWriters::saveVisualizationType));
    // Each colour has its own handler that carries its slot, so a change of one colour saves just
    // that one. The cast relies on the array having the order of ColorSlot; the sizes below work
    // the same way with SizeSlot.
    for (size_t i = 0; i < colors.size(); ++i)
        handlers.push_back(colors[i].onChange(
            [slot = ColorSlot(i)](const QColor& color) { TimerWriters::saveColor(slot, color); }));
    handlers.push_back(countUp.onChange(&TimerWriters::saveCountUp));
    handlers.push_back(fontOption.onChange(&TimerWriters::saveFontOption));
    for (size_t i = 0; i < sizes.size(); ++i)
        handlers.push_back(
            sizes[i].onChange([slot = SizeSlot(i)](double value) { TimerWriters::saveSize(slot, value); }));
}

// Loads again at each appearance, so settings changed elsewhere show up.
void PrefsTimerView::paneWillAppear() {
    loadSettings();
}

void PrefsTimerView::loadSettings() {
    // Lives to the end of the method, so all the values below are set within one change of the
    // store.
    const StateStore::Change load(store);
    const TimerValues values = TimerValues::fromSettings(AppConfig::shared().loadSettings());
    detectionEnabled.set(values.detectionEnabled);
    visualizationType.set(values.visualizationType);
    countUp.set(values.countUp);
    for (size_t i = 0; i < sizes.size(); ++i)
        sizes[i].set(values.sizes[i]);
    fontOption.set(values.fontOption);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i].set(values.colors[i]);
}

// Resets the backgrounds and the text colours, also when the text wells are hidden by the current
// style. Style, font and sizes stay as they are.
void PrefsTimerView::resetColors() {
    const StateStore::Change change(store);
    const TimerValues defaults = TimerValues::defaults();
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i].set(defaults.colors[i]);
}

QString PrefsTimerView::sizeText(double value, double fallback) {
    return QString::number(ValueText::truncated(value, fallback));
}

// Redraws the whole page from the store and decides what the style shows: text has the font, text
// size, captions and text colours, radial the arc thickness, and linear the bar's width and
// height. Background wells stay visible in every style.
void PrefsTimerView::mirror() {
    const TimerVisualizationType type = visualizationType.get();
    const bool text = type == TimerVisualizationType::text;
    {
        // Blocked only inside these braces, so that the style box signals normally again right
        // after.
        const QSignalBlocker quiet(style);
        style->setCurrentIndex(int(type));
    }
    fonts->setOption(fontOption.get());
    fontRowWidget->setVisible(text);
    sizeRow(SizeSlot::textSize)->setVisible(text);
    sizeRow(SizeSlot::arcThickness)->setVisible(type == TimerVisualizationType::radial);
    sizeRow(SizeSlot::linearWidth)->setVisible(type == TimerVisualizationType::linear);
    sizeRow(SizeSlot::linearHeight)->setVisible(type == TimerVisualizationType::linear);
    header->setVisible(text);
    // One index stands for the same size in four places: the value, the slider, its text and the
    // fallback from TimerWriters.
    for (size_t i = 0; i < sizes.size(); ++i) {
        sliders[i]->setNumber(sizes[i].get());
        sliderTexts[i]->setText(sizeText(sizes[i].get(), TimerWriters::sizeFields()[i].fallback));
    }
    for (size_t i = 0; i < wells.size(); ++i) {
        wells[i]->setColor(colors[i].get());
        // Slots from 4 up are the text colours, which only the text style uses.
        if (i >= 4) wells[i]->setVisible(text);
    }
    direction->setCurrentIndex(countUp.get() ? 1 : 0);
    // Otherwise setChecked() would emit toggled and start another edit in the middle of the
    // redraw.
    const QSignalBlocker quiet(detection);
    detection->setChecked(detectionEnabled.get());
}
