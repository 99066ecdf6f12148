/*
 * Shows a count as a plain-text label over a rounded fill, starting at 0.
 */
#include "ui/CountBadge.h"

#include "ui/Look.h"

#include <QPainter>

CountBadge::CountBadge(int sidePadding, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(Look::caption(this, QFont::Medium));
    Look::makeSecondary(this);
    setContentsMargins(sidePadding, 2, sidePadding, 2);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCount(0);
}

void CountBadge::setCount(qsizetype count) {
    setText(QString::number(count));
}

void CountBadge::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QLabel opens its own on the same widget; the
        // fill goes first so the number lies on top.
        QPainter painter(this);
        Look::fillRounded(painter, rect(), Look::rowRadius, Look::controlBackground(palette()));
    }
    QLabel::paintEvent(event);
}
