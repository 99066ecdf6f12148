#pragma once

#include "timers/TimerEntry.h"
#include "timers/TimerStyle.h"

#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// Up to three timers as capsule-shaped progress bars stacked from the top, each filled to the share of
// time left, in the colours and outline of its style. The picture only changes when the view is built
// again.
struct LinearTimerView : TimerStyle {
    static constexpr double rowSpacing = 3;

    TimerEntries timers;
    double barWidth = 200;
    double barHeight = 8;

    // The size the bars take in a stack: one bar wide, the rows and their spacing high.
    QSizeF size() const;
    // Each drawn bar's rectangle, for the view's top-left corner at origin.
    QList<QRectF> barRects(QPointF origin) const;
    // What drawing at origin touches, border included.
    QRectF drawnRect(QPointF origin) const;
    void draw(QPainter& painter, QPointF origin) const;

    bool operator==(const LinearTimerView&) const = default;

private:
    void drawBar(QPainter& painter, const TimerEntry& entry, const QRectF& track) const;
};
