#pragma once

#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "settings/OutlineThickness.h"
#include "settings/WatchedApp.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <tuple>

// Cross-axis alignments of the overlay's stacks.
enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

// A stack of items: its direction, cross-axis alignment (a HorizontalAlignment for a column, a
// VerticalAlignment for a row, as an index) and the spacing between neighbours.
struct StackLayout {
    bool horizontal;
    int alignment;
    double spacing;
    bool operator==(const StackLayout&) const = default;
};

// Everything the items beside the pointer are drawn from. The overlay only reads it; the settings,
// the overlay controllers and the application write it.
struct OverlayState {
    bool topLevelStackIsHorizontal = false;
    VerticalAlignment topLevelHStackAlignment = VerticalAlignment::center;
    HorizontalAlignment topLevelVStackAlignment = HorizontalAlignment::leading;
    bool clockFirstInStack = true;
    ClockFormat clockFormat = ClockFormat::off;
    QString clockString;
    QColor clockColor = Qt::black;
    QColor clockGlowColor = Qt::white;
    ClockFontOption clockFontOption;
    bool useLegacyGlowBorder = false;
    OutlineThickness outlineThickness = OutlineThickness::medium;
    bool applyOutlineToIcons = false;
    OutlineStyle outlineStyle = OutlineStyle::solid;
    ClockBackgroundStyle clockBackgroundStyle = ClockBackgroundStyle::none;
    QColor clockBackgroundColor = Qt::black;
    QList<WatchedApp> activeApps;
    double iconSize = 20;
    double clockSize = 20;
    bool iconsAreHorizontal = true;
    bool iconsAreReversed = false;
    QPointF radialTimerCenterInContent;
    VerticalAlignment iconHStackAlignment = VerticalAlignment::center;
    HorizontalAlignment iconVStackAlignment = HorizontalAlignment::center;
    double iconSpacing = 2;
    double lineSpacing = 0;

    // How timers beside the pointer look; the timers themselves are in the overlay's view model.
    bool timerEnabled = false;
    TimerVisualizationType timerVisualization = TimerVisualizationType::text;
    QColor timerColorRunning = QColor(52, 211, 153);
    QColor timerColorWarning = QColor(251, 191, 36);
    QColor timerColorCritical = QColor(239, 68, 68);
    QColor timerColorComplete = QColor(239, 68, 68);
    QColor timerTextColorRunning = Qt::white;
    QColor timerTextColorWarning = Qt::black;
    QColor timerTextColorCritical = Qt::white;
    QColor timerTextColorComplete = Qt::white;
    bool timerCountUp = false;
    ClockFontOption timerFontOption;
    double timerTextSize = 20;
    double timerArcThickness = 12;
    double timerLinearWidth = 200;
    double timerLinearHeight = 8;

    QList<WatchedApp> displayedApps() const;
    StackLayout topLevelLayout() const;
    StackLayout iconLayout() const;

    // Applications are the same entries when their identities are; icons are not compared.
    bool operator==(const OverlayState& other) const;
};
