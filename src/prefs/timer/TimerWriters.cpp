/*
 * Writes one timer setting at a time and carries it to the overlay and to analytics. Every writer
 * saves first, then updates what is shown, then records the event. Detection and style reach the
 * overlay through a posted notification; font, direction, colours and sizes are set directly in
 * its state. Colours and sizes go through tables of member pointers, so one function serves all
 * the slots of its kind.
 */
#include "prefs/timer/TimerWriters.h"

#include "platform/common/NotificationCenter.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "settings/OverlayModel.h"

#include <cmath>
#include <functional>

namespace {
// Applying pushes the stored timer settings, style and detection included; the overlay reloads on the post.
void announceTimerChange() {
    NotificationCenter::defaultCenter().post(NotificationNames::prefsLayoutSettingsDidChange);
}
} // namespace

// The rows must stay in the order of ColorSlot, because field() uses the enum value as the index:
// textColorRunning is 4 and so picks the fifth row, white. The table is static, which keeps the
// references handed out by field() valid.
const std::array<TimerWriters::ColorField, 8>& TimerWriters::colorFields() {
    static const std::array<ColorField, 8> fields{{
        {&Settings::timerColorRunning, &OverlayState::timerColorRunning, "timerColorRunning",
         QColor(52, 211, 153)},
        {&Settings::timerColorWarning, &OverlayState::timerColorWarning, "timerColorWarning",
         QColor(251, 191, 36)},
        {&Settings::timerColorCritical, &OverlayState::timerColorCritical, "timerColorCritical",
         QColor(239, 68, 68)},
        {&Settings::timerColorComplete, &OverlayState::timerColorComplete, "timerColorComplete",
         QColor(239, 68, 68)},
        {&Settings::timerTextColorRunning, &OverlayState::timerTextColorRunning, "timerTextColorRunning",
         QColor(Qt::white)},
        {&Settings::timerTextColorWarning, &OverlayState::timerTextColorWarning, "timerTextColorWarning",
         QColor(Qt::black)},
        {&Settings::timerTextColorCritical, &OverlayState::timerTextColorCritical, "timerTextColorCritical",
         QColor(Qt::white)},
        {&Settings::timerTextColorComplete, &OverlayState::timerTextColorComplete, "timerTextColorComplete",
         QColor(Qt::white)},
    }};
    return fields;
}

// Rows follow SizeSlot in the same way: linearWidth is 2 and picks the third row, with 200 as its
// default. TimerValues reads these rows by index too, so a reordering must change the enum along
// with the table.
const std::array<TimerWriters::SizeField, 4>& TimerWriters::sizeFields() {
    static const std::array<SizeField, 4> fields{{
        {&Settings::timerTextSize, &OverlayState::timerTextSize, "timerTextSize", 20},
        {&Settings::timerArcThickness, &OverlayState::timerArcThickness, "timerArcThickness", 12},
        {&Settings::timerLinearWidth, &OverlayState::timerLinearWidth, "timerLinearWidth", 200},
        {&Settings::timerLinearHeight, &OverlayState::timerLinearHeight, "timerLinearHeight", 8},
    }};
    return fields;
}

void TimerWriters::saveDetectionEnabled(bool enabled) {
    AppConfig::shared().saveSettings(
        [enabled](Settings& settings) { settings.timerDetectionEnabled = enabled; });
    // Posted after the save, so that a listener reading the settings finds the new value.
    announceTimerChange();
    trackPrefUpdate(QStringLiteral("timerDetectionEnabled"), enabled);
}

void TimerWriters::saveVisualizationType(TimerVisualizationType type) {
    const QString name = rawValue(type);
    // The change refers to the local name and does not copy it, so it has to run before this
    // function returns.
    AppConfig::shared().saveSettings([&name](Settings& settings) { settings.timerVisualizationType = name; });
    announceTimerChange();
    trackPrefUpdate(QStringLiteral("timerVisualizationType"), name);
}

// The view model gets the option as chosen, not one read back from its stored name.
void TimerWriters::saveFontOption(const ClockFontOption& option) {
    const QString raw = option.id();
    AppConfig::shared().saveSettings([&raw](Settings& settings) { settings.timerFontOptionRaw = raw; });
    AppConfig::shared().updateOverlay([&option](OverlayState& state) { state.timerFontOption = option; });
    trackPrefUpdate(QStringLiteral("timerFontOption"), raw);
}

void TimerWriters::saveCountUp(bool countUp) {
    AppConfig::shared().saveSettings([countUp](Settings& settings) { settings.timerCountUp = countUp; });
    AppConfig::shared().updateOverlay([countUp](OverlayState& state) { state.timerCountUp = countUp; });
    trackPrefUpdate(QStringLiteral("timerCountUp"), countUp);
}

void TimerWriters::saveColor(ColorSlot slot, const QColor& color) {
    const ColorField& f = field(slot);
    AppConfig::shared().saveSettings([&f, &color](Settings& settings) {
        // The colour being replaced is passed along too. It is read inside the change, so it comes
        // from the settings being written and not from an earlier copy.
        settings.*f.stored = CodableColor::fromColor(color, settings.*f.stored);
    });
    // The overlay gets the colour as picked, not one converted back from its stored form.
    AppConfig::shared().updateOverlay([&f, &color](OverlayState& state) { state.*f.shown = color; });
    trackPrefUpdate(QString::fromUtf8(f.key), std::nullopt);
}

// Rounding comes first, so the settings, the overlay and the event all carry the same number. A
// text size of 20.5 becomes 21 in all three, while an arc thickness of 12.4 stays 12.4.
void TimerWriters::saveSize(SizeSlot slot, double value) {
    const SizeField& f = field(slot);
    // std::round rounds halves away from zero.
    const double stored = slot == SizeSlot::textSize ? std::round(value) : value;
    AppConfig::shared().saveSettings([&f, stored](Settings& settings) { settings.*f.stored = stored; });
    AppConfig::shared().updateOverlay([&f, stored](OverlayState& state) { state.*f.shown = stored; });
    trackPrefUpdate(QString::fromUtf8(f.key), stored);
}

void TimerWriters::trackPrefUpdate(const QString& key, const std::optional<QVariant>& value) {
    QVariantMap properties{{AnalyticsProperty::prefKey, key}};
    // This tests whether a value was given, not whether it is true: a false or a 0 is still
    // recorded, and only nullopt leaves the property out.
    if (value) properties.insert(AnalyticsProperty::prefVal, *value);
    QMAnalytics::shared().capture(AnalyticsEvent::prefsUpdated, properties);
}
