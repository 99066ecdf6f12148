#include "ui/BackgroundDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

BackgroundDrag::BackgroundDrag(QWidget* window)
    : QObject(window)
    , window(window) {
    window->installEventFilter(this);
}

bool BackgroundDrag::eventFilter(QObject* watched, QEvent* event) {
    if (!window) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The window sees a press that every widget under the pointer let pass.
        const auto& press = *static_cast<QMouseEvent*>(event);
        if (watched != window || pressed || press.button() != Qt::LeftButton || pressedOnControl(press))
            return false;
        arm(press);
        return true;
    }
    case QEvent::MouseMove:
        if (pressed) follow(*static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::MouseButtonRelease:
        if (pressed && !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) finish();
        return false;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        if (watched == window) finish();
        return false;
    default:
        return false;
    }
}

// A widget that takes focus when clicked is a control, also when it ignored the press (a recorder that
// already holds a combination, a disabled button).
bool BackgroundDrag::pressedOnControl(const QMouseEvent& press) const {
    for (QWidget* hit = window->childAt(press.position().toPoint()); hit && hit != window;
         hit = hit->parentWidget())
        if (hit->focusPolicy() & Qt::ClickFocus) return true;
    return false;
}

// Every move and release of the application is watched until the release: the pointer may leave the
// window, or a child may hold the implicit grab.
void BackgroundDrag::arm(const QMouseEvent& press) {
    pressed = true;
    moving = false;
    pressAt = press.globalPosition().toPoint();
    windowAt = window->pos();
    qApp->installEventFilter(this);
}

void BackgroundDrag::follow(const QMouseEvent& move) {
    if (!(move.buttons() & Qt::LeftButton)) return finish();
    const QPoint by = move.globalPosition().toPoint() - pressAt;
    if (!moving && by.manhattanLength() < QApplication::styleHints()->startDragDistance()) return;
    moving = true;
    window->move(windowAt + by);
}

void BackgroundDrag::finish() {
    if (!pressed) return;
    pressed = false;
    moving = false;
    qApp->removeEventFilter(this);
}
