/*
 * Connects the clock's controls to observable values and writes changes of those values to the
 * settings. A control's signal edits its value through the store, the handler attached to that
 * value saves it, and the store's valueChanged runs mirror, which sets the controls and the
 * preview from the values. Appearing on screen reloads the values from the settings. The writers
 * save first and announce last, so a listener that reads the settings finds the new ones.
 */
#include "prefs/clock/PrefsClockView.h"

#include "platform/common/NotificationCenter.h"
#include "prefs/clock/ClockPreviewText.h"
#include "settings/AppConfig.h"
#include "settings/ClockFormatting.h"
#include "settings/NotificationNames.h"
#include "settings/OverlayModel.h"
#include "settings/OverlaySizes.h"
#include "ui/ClockFormatMenu.h"
#include "ui/ColorWell.h"
#include "ui/Divider.h"
#include "ui/FontOptionMenu.h"
#include "ui/FormRow.h"
#include "ui/Look.h"
#include "ui/ReadingOrder.h"
#include "ui/SaveErrorLabel.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int formSpacing = 12;

void announceClockChange() {
    NotificationCenter::defaultCenter().post(NotificationNames::prefsLayoutSettingsDidChange);
}

// Settings with no colour stored give the fallback: loadSettings passes black for the fill and
// white for the outline.
QColor storedColor(const std::optional<CodableColor>& stored, const QColor& fallback) {
    return stored ? stored->color() : fallback;
}

} // namespace

PrefsClockView::PrefsClockView(QWidget* parent)
    : PrefsPane(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(Look::paneMargin, Look::paneMargin, Look::paneMargin, Look::paneMargin);
    page->setSpacing(formSpacing);

    enableBox = new QCheckBox(this);
    formats = new ClockFormatMenu(this);
    fonts = new FontOptionMenu(this);
    fill = new ColorWell(this);
    outline = new ColorWell(this);
    previewCard = new ClockPreviewText(this);

    // This row is not added to rows: mirror disables those while the clock is off, and the box
    // must stay usable to turn it on again.
    page->addWidget(
        new FormRow(QStringLiteral("Enable Clock"), enableBox, Qt::AlignVCenter, formContentWidth));
    page->addWidget(new Divider(Qt::Horizontal, this));
    page->addWidget(previewCard);
    page->addWidget(new Divider(Qt::Horizontal, this));
    // The order here is the order on the page, and in rows as well.
    const std::pair<const char*, QWidget*> lower[] = {
        {"Date/Time Format", formats}, {"Font", fonts}, {"Fill", fill}, {"Outline", outline}};
    for (const auto& [title, control] : lower) {
        // The two menus have their titles aligned to the top; the colour wells have theirs
        // centred.
        const bool menu = control == formats || control == fonts;
        rows.push_back(new FormRow(QString::fromUtf8(title), control, menu ? Qt::AlignTop : Qt::AlignVCenter,
                                   formContentWidth, this));
        page->addWidget(rows.back());
    }
    page->addWidget(new SaveErrorLabel(this));
    // Takes up spare height, so the rows stay together at the top.
    page->addStretch();
    // Comes after the last widget is in the layout, since the order is taken from it.
    ReadingOrder::followLayout(this);

    connect(enableBox, &QCheckBox::toggled, this, [this](bool on) { store.edit(clockEnabled, on); });
    connect(formats, &ClockFormatMenu::formatChosen, this,
            [this](ClockFormat format) { store.edit(clockFormatSelection, format); });
    connect(fonts, &FontOptionMenu::optionChosen, this,
            [this](const ClockFontOption& option) { store.edit(clockFontOption, option); });
    connect(fill, &ColorWell::colorPicked, this,
            [this](const QColor& color) { store.edit(sharedFillColor, color); });
    connect(outline, &ColorWell::colorPicked, this,
            [this](const QColor& color) { store.edit(sharedOutlineColor, color); });
    // One slot serves all the values: mirror rereads each of them, so it needn't know which one
    // changed.
    connect(&store, &StateStore::valueChanged, this, &PrefsClockView::mirror);
    attachHandlers();
    // No value has changed yet, so the controls and the preview get their first state from this
    // direct call.
    mirror();
}

PrefsClockView::~PrefsClockView() = default;

QSize PrefsClockView::sizeHint() const {
    return {preferredWidth, preferredHeight};
}

// Attached once the first values stand, so those never run a writer.
void PrefsClockView::attachHandlers() {
    // This writer needs the view because it reads the format and may set it; the other four work
    // from the new value alone.
    handlers.push_back(clockEnabled.onChange([this](bool enabled) { saveClockEnabled(enabled); }));
    handlers.push_back(clockFormatSelection.onChange(&PrefsClockView::saveClockFormat));
    handlers.push_back(clockFontOption.onChange(&PrefsClockView::saveClockFont));
    handlers.push_back(sharedFillColor.onChange(&PrefsClockView::saveFillColor));
    handlers.push_back(sharedOutlineColor.onChange(&PrefsClockView::saveOutlineColor));
}

// Reads the settings at each appearance, so changes made elsewhere while the pane was hidden are
// picked up.
void PrefsClockView::paneWillAppear() {
    loadSettings();
}

void PrefsClockView::loadSettings() {
    // Named and declared first so that it lives until the function returns and spans all five
    // sets.
    const StateStore::Change load(store);
    const Settings settings = AppConfig::shared().loadSettings();
    // A setting that was never stored counts as off.
    clockEnabled.set(settings.cursorAdditionShowClock.value_or(false));
    const auto format = fromRawValue<ClockFormat>(settings.clockFormatEnum.value_or(QString()));
    // A raw value that yields no format and the format off both become timeShort. Settings that
    // hold an enabled clock with the format off therefore load as enabled with timeShort, and the
    // preview shows a time.
    clockFormatSelection.set(format && *format != ClockFormat::off ? *format : ClockFormat::timeShort);
    clockFontOption.set(ClockFontOption::fromRaw(settings.clockFontOptionRaw));
    sharedFillColor.set(storedColor(settings.clockColor, Qt::black));
    sharedOutlineColor.set(storedColor(settings.clockGlowColor, Qt::white));
    // The size comes from the settings just read, so the overlay and the pane's values rest on the
    // same load.
    AppConfig::shared().updateOverlay(
        [&settings](OverlayState& state) { state.clockSize = overlayClockSize(settings); });
}

void PrefsClockView::saveClockEnabled(bool enabled) {
    // An enabled clock whose format is off would show nothing, so turning it on picks timeShort
    // first.
    if (enabled && clockFormatSelection.get() == ClockFormat::off)
        clockFormatSelection.set(ClockFormat::timeShort);
    // Read after the correction above, so the format saved is the one now in force.
    const ClockFormat format = clockFormatSelection.get();
    AppConfig::shared().saveSettings([enabled, format](Settings& settings) {
        settings.cursorAdditionShowClock = enabled;
        // Turning the clock off leaves the stored format alone, so the user's choice is still
        // there when it is turned on again.
        if (enabled) settings.clockFormatEnum = rawValue(format);
    });
    announceClockChange();
}

void PrefsClockView::saveClockFormat(ClockFormat format) {
    AppConfig::shared().saveSettings(
        [format](Settings& settings) { settings.clockFormatEnum = rawValue(format); });
    announceClockChange();
}

void PrefsClockView::saveClockFont(const ClockFontOption& option) {
    // Stores the option's id, the form that loadSettings hands to ClockFontOption::fromRaw.
    AppConfig::shared().saveSettings(
        [&option](Settings& settings) { settings.clockFontOptionRaw = option.id(); });
    announceClockChange();
}

// Applying sets the colour rebuilt from what was stored; the overlay shows the one picked.
void PrefsClockView::saveFillColor(const QColor& color) {
    // fromColor gets the stored colour along with the picked one; it is read before the assignment
    // replaces it.
    AppConfig::shared().saveSettings([&color](Settings& settings) {
        settings.clockColor = CodableColor::fromColor(color, settings.clockColor);
    });
    // The overlay is updated before the announcement, so listeners find both it and the settings
    // changed.
    AppConfig::shared().updateOverlay([&color](OverlayState& state) { state.clockColor = color; });
    announceClockChange();
}

void PrefsClockView::saveOutlineColor(const QColor& color) {
    // Works as saveFillColor does, on clockGlowColor: save, then overlay, then announcement.
    AppConfig::shared().saveSettings([&color](Settings& settings) {
        settings.clockGlowColor = CodableColor::fromColor(color, settings.clockGlowColor);
    });
    AppConfig::shared().updateOverlay([&color](OverlayState& state) { state.clockGlowColor = color; });
    announceClockChange();
}

// Both conditions count: a clock that is enabled but has the format off gets the placeholder.
bool PrefsClockView::showsClockPreview() const {
    return clockEnabled.get() && clockFormatSelection.get() != ClockFormat::off;
}

void PrefsClockView::mirror() {
    {
        // setChecked emits toggled when the state changes, and that would send the value back into
        // the store as if the user had clicked. The block ends before the other controls are set.
        const QSignalBlocker quiet(enableBox);
        enableBox->setChecked(clockEnabled.get());
    }
    // The remaining controls are set without a blocker, as the signals connected to them are those
    // for a chosen or picked value.
    formats->setFormat(clockFormatSelection.get());
    fonts->setOption(clockFontOption.get());
    fill->setColor(sharedFillColor.get());
    outline->setColor(sharedOutlineColor.get());
    for (FormRow* row : rows)
        row->setDisabledRow(!clockEnabled.get());
    // Stays empty when there is no clock to show, which makes the card paint its placeholder. The
    // clock built below names no outline, so it keeps the default, stroke.
    std::optional<ClockPreviewText::Clock> clock;
    // The pane runs no clock of its own: the text is the time of the latest change.
    if (showsClockPreview())
        clock = ClockPreviewText::Clock{formattedNow(clockFormatSelection.get()), clockFontOption.get(),
                                        previewFontSize, sharedFillColor.get(), sharedOutlineColor.get()};
    // Passed on after each change; the card ignores an equal clock, so a change that leaves text,
    // font and colours alike causes no repaint.
    previewCard->setClock(clock);
}
