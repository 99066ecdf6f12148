#pragma once

#include "timers/TimerEntry.h"
#include "timers/TimerStyle.h"

#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;
class RadialTimerPicture;

// Up to three timers as concentric rings of arc around one centre, the first innermost; an arc's
// length is the share of time left. Critical rings that still count down pulse, so while one is
// shown the picture changes by itself and asks for frames.
struct RadialTimerView : TimerStyle {
    static constexpr double innerRadius = 20;
    static constexpr double ringGap = 2;
    // The pulse is drawn at up to this many frames a second.
    static constexpr int framesPerSecond = 30;

    TimerEntries timers;
    double arcThickness = 12;
    double sweepDegrees = 300;

    // Side of the square frame: 2 × (20 + n × (thickness + 2)) for n timers drawn.
    double frameSide() const;
    double ringRadius(qsizetype index) const;
    // Milliseconds until the next frame while a ring pulses; none while the picture is still.
    std::optional<int> frameInterval() const;
    // What drawing around center touches, border included.
    QRectF drawnRect(QPointF center) const;
    // referenceSeconds is the moment of the frame (seconds since 2001), which sets the pulse.
    void draw(QPainter& painter, QPointF center, double referenceSeconds) const;
    // The same, reusing the rings kept in picture while this view is the one it last drew.
    void draw(QPainter& painter, QPointF center, double referenceSeconds, RadialTimerPicture& picture) const;

    bool operator==(const RadialTimerView&) const = default;

private:
    double thickness() const;
    void drawRings(QPainter& painter, QPointF center, double pulse, RadialTimerPicture& picture) const;
};
