/*
 * Moves two views side by side and fades them, with all the animations in one parallel group on
 * the same timing. The views change when the group finishes: the outgoing one is hidden and
 * deleted, the incoming one loses its opacity effect. Stopping the group early does not emit
 * finished, so neither happens then.
 */
#include "ui/SlideTransition.h"

#include "ui/TimeScale.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>
#include <algorithm>

namespace {
QPropertyAnimation* animation(QObject* target, const QByteArray& property, const QVariant& from,
                              const QVariant& to, const Motion::Timing& timing) {
    // Made without a parent: the group it is added to takes ownership.
    auto* move = new QPropertyAnimation(target, property);
    TimeScale::apply(*move, timing);
    move->setStartValue(from);
    move->setEndValue(to);
    return move;
}
// Qt cannot draw one opacity effect inside another: a view that is within a fading view, or holds one,
// only slides.
bool canFade(const QWidget* widget) {
    for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
        if (above->graphicsEffect()) return false;
    const auto below = widget->findChildren<QWidget*>();
    return std::none_of(below.begin(), below.end(),
                        [](const QWidget* child) { return child->graphicsEffect(); });
}

void fade(QParallelAnimationGroup* group, QWidget* widget, double from, double to,
          const Motion::Timing& timing) {
    if (!canFade(widget)) return;
    // The widget owns its effect, and setting a new one deletes the one it had, which is why
    // canFade looks above and below the widget but not at the widget itself.
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    group->addAnimation(animation(effect, "opacity", from, to, timing));
}
} // namespace

QAbstractAnimation* SlideTransition::run(QWidget* incoming, QWidget* outgoing, int width,
                                         const Motion::Timing& timing, QObject* parent) {
    auto* group = new QParallelAnimationGroup(parent);
    // With a width of 400 the incoming view goes from x = 400 to 0 while the outgoing one goes
    // from 0 to -400, so their edges stay together.
    group->addAnimation(animation(incoming, "pos", QPoint(width, 0), QPoint(0, 0), timing));
    fade(group, incoming, 0.0, 1.0, timing);
    if (outgoing) {
        group->addAnimation(animation(outgoing, "pos", QPoint(0, 0), QPoint(-width, 0), timing));
        fade(group, outgoing, 1.0, 0.0, timing);
        // Gone from the screen at once, deleted once the change that led here has returned.
        QObject::connect(group, &QAbstractAnimation::finished, outgoing, [outgoing] {
            outgoing->hide();
            outgoing->deleteLater();
        });
        outgoing->setEnabled(false);
    }
    // Clearing the effect also deletes it. Left in place, it would make canFade refuse later fades
    // of views inside this one.
    QObject::connect(group, &QAbstractAnimation::finished, incoming,
                     [incoming] { incoming->setGraphicsEffect(nullptr); });
    // Started after the handlers are connected, since a group without duration finishes inside
    // start().
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}
