#include "ui/FocusReturn.h"

#include "platform/x11/WindowManagerCheck.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void FocusReturn::install() {
    qApp->installEventFilter(new FocusReturn(qApp));
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Menus and tips give the focus back by themselves.
    if (!widget || !widget->isWindow() || widget->windowType() == Qt::Popup ||
        widget->windowType() == Qt::ToolTip)
        return false;
    if (event->type() == QEvent::WindowActivate) activated(widget);
    // A hide the window system made (minimising) is its own business.
    if (event->type() == QEvent::Hide && !event->spontaneous()) closed(widget);
    return false;
}

void FocusReturn::activated(QWidget* window) {
    focused.removeAll(window);
    focused.removeAll(nullptr);
    focused.append(window);
}

void FocusReturn::closed(QWidget* window) {
    const bool hadFocus = !focused.isEmpty() && focused.last() == window;
    focused.removeAll(window);
    // After the close has ended: the window may still be on its way out.
    if (hadFocus)
        QMetaObject::invokeMethod(
            this, [this, closed = QPointer<QWidget>(window)] { returnFocus(closed); }, Qt::QueuedConnection);
}

void FocusReturn::returnFocus(const QPointer<QWidget>& closed) {
    // Shown again at once: Qt hides a window to make it anew.
    if (closed && closed->isVisible()) return;
    // Another window of ours took it meanwhile (one opened as this one closed).
    if (const QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return;
    if (WindowManagerCheck::running()) return;
    focused.removeAll(nullptr);
    for (auto it = focused.crbegin(); it != focused.crend(); ++it) {
        QWidget* window = *it;
        if (!window->isVisible() || window->isMinimized()) continue;
        window->activateWindow();
        return;
    }
}
