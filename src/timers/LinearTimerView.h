#pragma once

#include "settings/OutlineThickness.h"
#include "timers/TimerBorder.h"
#include "timers/TimerEntry.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// Up to three timers as capsule-shaped progress bars stacked from the top, each filled to the share of
// time left. The picture only changes when the view is built again.
struct LinearTimerView {
    static constexpr double rowSpacing = 3;

    TimerEntries timers;
    double barWidth = 200;
    double barHeight = 8;
    QColor colorRunning;
    QColor colorWarning;
    QColor colorCritical;
    QColor colorComplete;
    QColor glowColor;
    OutlineThickness outlineThickness = OutlineThickness::off;
    double outlineGlow = 0;
    bool useLegacyGlow = false;
    bool applyDropShadow = false;

    // The size the bars take in a stack: one bar wide, the rows and their spacing high.
    QSizeF size() const;
    // Each drawn bar's rectangle, for the view's top-left corner at origin.
    QList<QRectF> barRects(QPointF origin) const;
    // What drawing at origin touches, border included.
    QRectF drawnRect(QPointF origin) const;
    void draw(QPainter& painter, QPointF origin) const;

    bool operator==(const LinearTimerView&) const = default;

private:
    TimerBorder border() const;
    void drawBar(QPainter& painter, const TimerEntry& entry, const QRectF& track) const;
};
