#include "ui/WindowBaseSize.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void WindowBaseSize::install() {
    qApp->installEventFilter(new WindowBaseSize(qApp));
}

// Shown before it is mapped, so the window manager finds the base size as it takes the window on; Qt makes a
// window anew when it is shown again after some changes, each time with the base size unset.
bool WindowBaseSize::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWindow* handle = widget && widget->isWindow() ? widget->windowHandle() : nullptr;
    if (handle && handle->baseSize() != QSize(0, 0)) handle->setBaseSize(QSize(0, 0));
    return false;
}
