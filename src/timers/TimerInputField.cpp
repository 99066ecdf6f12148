#include "timers/TimerInputField.h"

#include <QKeyEvent>

TimerInputField::TimerInputField(QWidget* parent)
    : QLineEdit(parent) {}

void TimerInputField::keyPressEvent(QKeyEvent* event) {
    // Escape closes the panel as the key goes down; its release then finds nothing left to close.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TimerInputField::keyReleaseEvent(QKeyEvent* event) {
    // Only the real release commits: a held Return would otherwise flash or start timers repeatedly.
    if (event->key() == Qt::Key_Return) {
        if (!event->isAutoRepeat() && onCommit) onCommit(text());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void TimerInputField::cancel() {
    if (onCancel) onCancel();
}
