#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>

// Closed value sets shared by the settings record, the overlay and the panes. Each text-valued
// enumeration's raw value is its case name; EnumTraits<E>::names lists the cases in order.

enum class ClockFormat {
    off,
    timeShort,
    timeMedium,
    timeLong,
    dateShort,
    dateMedium,
    dateLong,
    timeDateShort,
    timeDateMedium,
    timeDateLong,
    weekdayTime
};
enum class OutlineStyle { off, solid, glow };
enum class ClockBackgroundStyle { none, pill };
enum class TimerVisualizationType { text, radial, linear };
enum class PrimaryAdditionsLocation { top, bottom, leading, trailing };
enum class PrimaryAdditionsHAlignment { leading, center, trailing };
enum class PrimaryAdditionsVAlignment { top, middle, bottom };
enum class Orientation { horizontal, vertical };
enum class StackOrder { oldestFirst, newestFirst };
// Derived from a still and a motion opacity (transparencyPreset()); never stored.
enum class TransparencyPreset { alwaysVisible, visibleWhenStill, visibleWhenMoving, custom };

template <class E> struct EnumTraits;

#define QM_ENUM_NAMES(E, ...)                                                                                \
    template <> struct EnumTraits<E> { static constexpr std::array names{__VA_ARGS__}; };

QM_ENUM_NAMES(ClockFormat, "off", "timeShort", "timeMedium", "timeLong", "dateShort", "dateMedium",
              "dateLong", "timeDateShort", "timeDateMedium", "timeDateLong", "weekdayTime")
QM_ENUM_NAMES(OutlineStyle, "off", "solid", "glow")
QM_ENUM_NAMES(ClockBackgroundStyle, "none", "pill")
QM_ENUM_NAMES(TimerVisualizationType, "text", "radial", "linear")
QM_ENUM_NAMES(PrimaryAdditionsLocation, "top", "bottom", "leading", "trailing")
QM_ENUM_NAMES(PrimaryAdditionsHAlignment, "leading", "center", "trailing")
QM_ENUM_NAMES(PrimaryAdditionsVAlignment, "top", "middle", "bottom")
QM_ENUM_NAMES(Orientation, "horizontal", "vertical")
QM_ENUM_NAMES(StackOrder, "oldestFirst", "newestFirst")
QM_ENUM_NAMES(TransparencyPreset, "alwaysVisible", "visibleWhenStill", "visibleWhenMoving", "custom")
#undef QM_ENUM_NAMES

template <class E> QString rawValue(E value) {
    return QString::fromLatin1(EnumTraits<E>::names[static_cast<std::size_t>(value)]);
}

// Exact, case-sensitive match of a raw value; anything else gives no value.
template <class E> std::optional<E> fromRawValue(const QString& text) {
    const auto& names = EnumTraits<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == QLatin1String(names[i])) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <class E> constexpr auto allCases() {
    std::array<E, EnumTraits<E>::names.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

// Tolerant readers of the two styles whose stored texts changed over time.
OutlineStyle outlineStyleFromStored(const QString& text);
ClockBackgroundStyle clockBackgroundStyleFromStored(const QString& text);

// Commands whose global shortcut can be recorded; the raw values are the stored shortcut identifiers.
enum class KeyboardShortcutID : int {
    clearIcons = 3,
    centerPointer = 2,
    locatePointer = 1,
    appAdditions = 0,
    setTimer = 4,
    clearCompletedTimer = 5
};
std::optional<KeyboardShortcutID> keyboardShortcutIDFromRawValue(long long rawValue);
