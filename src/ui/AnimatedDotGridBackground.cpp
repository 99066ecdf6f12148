/*
 * Draws a dotted panel that widens from its left edge while an animation raises progress from 0 to
 * 1. reveal() restarts the animation, each step stores progress and emits progressed(), and
 * paint() reads the stored value to size the panel. Before the first reveal() progress is 0, so
 * only a strip one point wide is painted.
 */
#include "ui/AnimatedDotGridBackground.h"

#include "ui/Look.h"
#include "ui/TimeScale.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>

AnimatedDotGridBackground::AnimatedDotGridBackground(double spacing, double dotDiameter, QObject* parent)
    : QObject(parent)
    , spacing(spacing)
    , dotDiameter(dotDiameter) {
    uncovering.setStartValue(0.0);
    uncovering.setEndValue(1.0);
    connect(&uncovering, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress = value.toDouble();
        emit progressed();
    });
}

void AnimatedDotGridBackground::reveal() {
    // Stopped first, since start() does nothing on an animation that is still running.
    uncovering.stop();
    progress = 0;
    TimeScale::apply(uncovering, Motion::previewDotGridReveal);
    uncovering.start();
    emit progressed();
}

double AnimatedDotGridBackground::revealedWidth(double width, double progress) {
    return std::max(1.0, width * progress);
}

QList<QPointF> AnimatedDotGridBackground::dotCentres(QSizeF canvas, double spacing) {
    QList<QPointF> centres;
    // Each position is worked out from its index, so rounding does not drift along a row.
    for (int row = 0;; ++row) {
        // With a spacing of 24 the rows lie at 12, 36, 60 and so on; a height of 60 keeps the
        // third. A spacing of 0 would never leave the loop.
        const double y = std::fma(row, spacing, spacing / 2);
        if (y > canvas.height()) break;
        for (int column = 0;; ++column) {
            const double x = std::fma(column, spacing, spacing / 2);
            if (x > canvas.width()) break;
            centres.append({x, y});
        }
    }
    return centres;
}

void AnimatedDotGridBackground::paint(QPainter& painter, const QRectF& area, qreal cornerRadius,
                                      const QPalette& palette) const {
    const bool dark = Look::isDark(palette);
    // Only the width follows progress: an area 240 wide at 0.5 gives a panel of 120, with dot
    // columns at 12, 36, 60, 84 and 108.
    const QRectF panel(area.topLeft(), QSizeF(revealedWidth(area.width(), progress), area.height()));
    QPainterPath clip;
    clip.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded corners belong to the whole area, so the advancing edge stays straight until it
    // reaches them. Intersecting keeps any clip the caller has set.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setClipRect(panel, Qt::IntersectClip);
    painter.fillRect(panel, dark ? Look::controlBackground(palette) : QColor::fromRgbF(0.92, 0.92, 0.92));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? Look::withAlpha(Look::primary(palette), 0.45) : QColor::fromRgbF(0, 0, 0, 0.7));
    const double radius = dotDiameter / 2;
    for (const QPointF& centre : dotCentres(panel.size(), spacing))
        painter.drawEllipse(centre + panel.topLeft(), radius, radius);
    painter.restore();
}
