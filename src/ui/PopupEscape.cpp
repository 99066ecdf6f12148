#include "ui/PopupEscape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

PopupEscape* PopupEscape::shared = nullptr;

void PopupEscape::install() {
    if (shared) return;
    shared = new PopupEscape(qApp);
    qApp->installEventFilter(shared);
}

bool PopupEscape::closedPopup() {
    return shared && shared->closing;
}

// The shortcut's override query comes first, while the popup is still open; the key's handling ends before
// the event loop turns again.
bool PopupEscape::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && !closing &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && QApplication::activePopupWidget()) {
        closing = true;
        QTimer::singleShot(0, this, [this] { closing = false; });
    }
    return QObject::eventFilter(watched, event);
}
