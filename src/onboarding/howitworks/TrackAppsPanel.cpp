/*
 * Paints the caption and the scene's background, and decides when a subclass's animation may
 * start. setPlaying leads to play() once, the subclass calls complete() at its end, and hiding the
 * panel calls stop().
 */
#include "onboarding/howitworks/TrackAppsPanel.h"

#include "ui/Look.h"
#include "ui/PreviewBackground.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr double captionSpacing = 8;
constexpr double captionPoints = 12;
} // namespace

TrackAppsPanel::TrackAppsPanel(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , caption(caption) {
    setAccessibleName(caption);
    setFont(Look::relative(this, captionPoints, QFont::Medium));
}

// Only a change from false to true counts. played is set before play() runs, so a call that comes
// back in from there cannot start it twice.
void TrackAppsPanel::setPlaying(bool now) {
    const bool started = now && !playing;
    playing = now;
    if (!started || played) return;
    played = true;
    play();
}

void TrackAppsPanel::setRevealOpacity(double opacity) {
    if (opacity == reveal) return;
    reveal = opacity;
    update();
}

void TrackAppsPanel::complete() {
    if (onComplete) onComplete();
}

// The caption's height is rounded up so the scene starts on a whole point: a height of 14.2 gives
// 15 + 8 = 23.
QRectF TrackAppsPanel::sceneRect() const {
    const double top = std::ceil(QFontMetricsF(font()).height()) + captionSpacing;
    return QRectF(0, top, width(), height() - top);
}

void TrackAppsPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

void TrackAppsPanel::paintEvent(QPaintEvent*) {
    if (reveal <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(reveal);
    const QRectF scene = sceneRect();
    painter.setPen(Look::secondary(palette()));
    painter.drawText(QRectF(0, 0, width(), scene.top() - captionSpacing),
                     Qt::AlignCenter | Qt::TextSingleLine, caption);
    painter.fillRect(scene, PreviewBackground::skyBlue());
    if (clipsScene()) painter.setClipRect(scene);
    paintScene(painter, scene);
}
