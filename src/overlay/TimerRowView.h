#pragma once

#include "settings/OverlayState.h"
#include "timers/TimerEntry.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// One timer as a line of text on a capsule of its urgency colour. A paused timer's text is followed by
// a pause sign; a critical timer that still counts down pulses.
class TimerRowView {
public:
    static constexpr double symbolSpacing = 4;
    // The row's text and symbol colours come from the urgency level; so does the capsule's colour.
    TimerRowView(const TimerEntry& entry, const QColor& background, const QColor& textColor,
                 const OverlayState& state);

    // "5:00 Done" once fired; otherwise the time left, or the time gone when counting up, never below 0.
    static QString labelText(const TimerEntry& entry, bool countUp);

    const QString& text() const { return text_; }
    bool pulses() const { return pulsing; }
    double horizontalInset() const;
    double verticalInset() const;
    QSizeF size() const;
    // The pause sign's box in a row drawn at rect; empty for a row without one.
    QRectF pauseSymbolRect(const QRectF& rect) const;
    void draw(QPainter& painter, const QRectF& rect, double referenceSeconds) const;

private:
    void drawContent(QPainter& painter, const QRectF& rect) const;
    void drawPauseSymbol(QPainter& painter, const QRectF& box) const;
    double symbolSize() const;

    QString text_;
    QFont font_;
    QColor background;
    QColor foreground;
    bool paused;
    bool pulsing;
    double textSize;
    double textWidth;
    double ascent;
    double lineHeight;
};
