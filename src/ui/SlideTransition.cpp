#include "ui/SlideTransition.h"

#include "ui/TimeScale.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

namespace {
QPropertyAnimation* animation(QObject* target, const QByteArray& property, const QVariant& from,
                              const QVariant& to, const Motion::Timing& timing) {
    auto* move = new QPropertyAnimation(target, property);
    TimeScale::apply(*move, timing);
    move->setStartValue(from);
    move->setEndValue(to);
    return move;
}
} // namespace

QAbstractAnimation* SlideTransition::run(QWidget* incoming, QWidget* outgoing, int width,
                                         const Motion::Timing& timing, QObject* parent) {
    auto* group = new QParallelAnimationGroup(parent);
    group->addAnimation(animation(incoming, "pos", QPoint(width, 0), QPoint(0, 0), timing));
    auto* fadeIn = new QGraphicsOpacityEffect(incoming);
    incoming->setGraphicsEffect(fadeIn);
    group->addAnimation(animation(fadeIn, "opacity", 0.0, 1.0, timing));
    if (outgoing) {
        group->addAnimation(animation(outgoing, "pos", QPoint(0, 0), QPoint(-width, 0), timing));
        auto* fadeOut = new QGraphicsOpacityEffect(outgoing);
        outgoing->setGraphicsEffect(fadeOut);
        group->addAnimation(animation(fadeOut, "opacity", 1.0, 0.0, timing));
        // Gone from the screen at once, deleted once the change that led here has returned.
        QObject::connect(group, &QAbstractAnimation::finished, outgoing, [outgoing] {
            outgoing->hide();
            outgoing->deleteLater();
        });
        outgoing->setEnabled(false);
    }
    QObject::connect(group, &QAbstractAnimation::finished, incoming,
                     [incoming] { incoming->setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}
