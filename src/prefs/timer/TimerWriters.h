#pragma once

#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

struct OverlayState;
struct Settings;
struct CodableColor;

// The Timers pane's settings writers. Each stores its field through the settings write (reload, change,
// normalise, write, apply; a failed write is printed, shown under the pane's controls and made good by the
// next write), brings the timers
// beside the pointer up to date, and records "prefs_updated" with the setting's key and, except for the
// colours, its new value.
class TimerWriters {
public:
    // The four urgency levels, each with a colour (the background of a text row, the arc or the bar) and
    // the colour of its text.
    enum class ColorSlot {
        colorRunning,
        colorWarning,
        colorCritical,
        colorComplete,
        textColorRunning,
        textColorWarning,
        textColorCritical,
        textColorComplete,
    };
    struct ColorField {
        std::optional<CodableColor> Settings::*stored;
        QColor OverlayState::*shown;
        const char* key;
        QColor fallback;
    };
    enum class SizeSlot { textSize, arcThickness, linearWidth, linearHeight };
    struct SizeField {
        std::optional<double> Settings::*stored;
        double OverlayState::*shown;
        const char* key;
        double fallback;
    };

    static const std::array<ColorField, 8>& colorFields();
    static const std::array<SizeField, 4>& sizeFields();
    static const ColorField& field(ColorSlot slot) { return colorFields()[size_t(slot)]; }
    static const SizeField& field(SizeSlot slot) { return sizeFields()[size_t(slot)]; }

    static void saveDetectionEnabled(bool enabled);
    static void saveVisualizationType(TimerVisualizationType type);
    static void saveFontOption(const ClockFontOption& option);
    static void saveCountUp(bool countUp);
    static void saveColor(ColorSlot slot, const QColor& color);
    // The text size is stored rounded to a whole number, halves away from zero; the others as given.
    static void saveSize(SizeSlot slot, double value);

    // Records "prefs_updated" with the key and, when given, the value.
    static void trackPrefUpdate(const QString& key, const std::optional<QVariant>& value);
};
