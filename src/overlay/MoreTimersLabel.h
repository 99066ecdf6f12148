#pragma once

#include "settings/OverlayState.h"
#include "timers/TimerBorder.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// "+2 more": how many timers there are beyond the three drawn, in the clock's glow colour and outline.
class MoreTimersLabel {
public:
    MoreTimersLabel(qsizetype activeCount, const OverlayState& state);

    const QString& text() const { return text_; }
    QSizeF size() const;
    // What drawing at rect touches, the outline included.
    QRectF drawnRect(const QRectF& rect) const;
    void draw(QPainter& painter, const QRectF& rect) const;

    bool operator==(const MoreTimersLabel&) const = default;

private:
    QString text_;
    QFont font;
    QColor color;
    TimerBorder border;
    double width;
    double ascent;
    double height;
};
