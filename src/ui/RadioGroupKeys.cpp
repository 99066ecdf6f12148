/*
 * Filters the key presses of a button group and keeps the buttons' focus policies in step with the
 * checked one. An arrow key clicks a neighbour, the group reports the toggle, and the policies are
 * then set anew from the group's state.
 */
#include "ui/RadioGroupKeys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <algorithm>

RadioGroupKeys::RadioGroupKeys(QButtonGroup* group)
    : QObject(group)
    , group(group) {
    for (QAbstractButton* button : group->buttons())
        button->installEventFilter(this);
    connect(group, &QButtonGroup::buttonToggled, this, &RadioGroupKeys::letTabStopAtTheChosen);
    letTabStopAtTheChosen();
}

void RadioGroupKeys::letTabStopAtTheChosen() {
    const QAbstractButton* chosen = group->checkedButton();
    // With nothing chosen yet every button takes Tab, or the keyboard could not enter the group.
    for (QAbstractButton* button : group->buttons())
        button->setFocusPolicy(!chosen || button == chosen ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroupKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = key == Qt::Key_Left || key == Qt::Key_Up      ? -1
                     : key == Qt::Key_Right || key == Qt::Key_Down ? 1
                                                                   : 0;
    const QList<QAbstractButton*> buttons = group->buttons();
    const auto at = buttons.indexOf(static_cast<QAbstractButton*>(watched));
    if (step == 0 || at < 0) return QObject::eventFilter(watched, event);
    // The ends do not wrap: with three buttons, Right on index 2 gives 3, cut back to 2.
    QAbstractButton* next = buttons[std::clamp<qsizetype>(at + step, 0, buttons.size() - 1)];
    if (next->isEnabled()) {
        if (!next->isChecked()) next->click();
        next->setFocus(Qt::TabFocusReason);
    }
    // The arrow is used up even when the neighbour is disabled, so the button's own arrow handling
    // never moves the focus as well.
    return true;
}
