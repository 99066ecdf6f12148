#include "ui/KeptWindows.h"

#include "ui/DialogPlacement.h"
#include "ui/ScreenKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void KeptWindows::install() {
    qApp->installEventFilter(new KeptWindows(qApp));
}

// The keeper's own filter, installed here, sees this same Show: the application's filters come first.
// Frameless windows (the items beside the pointer, popovers, menus) place themselves.
bool KeptWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || widget->windowFlags() & Qt::FramelessWindowHint) return false;
    const Qt::WindowType type = widget->windowType();
    // A window being placed goes to its keeper once it stands in place.
    if ((type == Qt::Window || type == Qt::Dialog) && !DialogPlacement::placing(widget))
        ScreenKeeper::watch(widget);
    return false;
}
