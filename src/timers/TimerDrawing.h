#pragma once

#include "timers/TimerEntry.h"

#include <QColor>
#include <QDateTime>
#include <QPainterPath>
#include <QRectF>

// What the timer drawings share: how full a timer is drawn, its colour and the pulse of urgent ones.
namespace TimerDrawing {

// The views never draw more timers than this, whatever list they are given.
constexpr qsizetype maxTimers = 3;

// Share of the duration still left, 0 to 1: a duration of zero or less draws empty, a remaining
// time that is not a number draws full.
double remainingFraction(const TimerEntry& entry);

// The colour of the entry's urgency level among the four given.
QColor levelColor(const TimerEntry& entry, const QColor& running, const QColor& warning,
                  const QColor& critical, const QColor& complete);

QColor withOpacity(QColor color, double opacity);

// A rectangle with fully rounded ends, as rows and bars are drawn.
QPainterPath capsule(const QRectF& rect);

// A critical timer that still counts down pulses; paused and finished ones hold still.
bool pulses(const TimerEntry& entry);
// 0.6 to 1.0 and back every 2π/3 seconds; every pulsing item uses the same clock, so they beat in step.
double pulseOpacity(double referenceSeconds);
// Seconds since 1 January 2001 00:00:00 UTC, the clock the pulse runs on.
double referenceSeconds(const QDateTime& moment);
// Milliseconds between frames for at most framesPerSecond frames a second: rounded up, never down.
int frameInterval(int framesPerSecond);

// Sizes read from the settings file: not finite counts as 0, and nothing grows past a sane bound.
double usableSize(double size);

} // namespace TimerDrawing
