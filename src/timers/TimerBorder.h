#pragma once

#include "effects/Shadow.h"
#include "settings/OutlineThickness.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <functional>

class QPainter;

// The outline or glow of a timer drawing: the older glow border or the pointer-style border,
// whichever the user chose.
struct TimerBorder {
    QColor glowColor;
    OutlineThickness outlineThickness = OutlineThickness::off;
    double outlineGlow = 0;
    bool useLegacyGlow = false;
    qint64 legacyLineWidth = 0;
    bool applyOutline = false;
    bool applyDropShadow = false;

    // The border of the sample items in the settings' previews: the medium outline with a glow of 3
    // points, or the older glow 2 points wide, and the drop shadow.
    static TimerBorder sample(const QColor& glowColor, bool useLegacyGlow);

    QList<Shadow> shadows() const;
    // Points of transparent room the content needs on every side for the border to fit.
    int margin() const;
    // Runs paint, which draws inside bounds, and puts the border around what it drew. Without a
    // visible border paint draws straight onto painter.
    void draw(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& paint) const;

    bool operator==(const TimerBorder&) const = default;
};

QImage applyTimerBorder(const QImage& content, const TimerBorder& border);
