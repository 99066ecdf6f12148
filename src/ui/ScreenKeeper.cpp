#include "ui/ScreenKeeper.h"

#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
// Long enough that a drag still under way is not taken for its end.
constexpr int settleMs = 400;
} // namespace

ScreenKeeper::ScreenKeeper(QWidget* window)
    : QObject(window)
    , window(window) {
    settled.setSingleShot(true);
    settled.setInterval(settleMs);
    connect(&settled, &QTimer::timeout, this, &ScreenKeeper::keepSoon);
    window->installEventFilter(this);
}

void ScreenKeeper::watch(QWidget* window) {
    if (window->findChild<ScreenKeeper*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new ScreenKeeper(window);
}

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window) return false;
    switch (event->type()) {
    case QEvent::Show:
        if (QWindow* handle = window->windowHandle())
            connect(handle, &QWindow::screenChanged, &settled, qOverload<>(&QTimer::start),
                    Qt::UniqueConnection);
        framed = window->frameGeometry() != window->geometry();
        if (framed) keepFramed();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (!framed && window->frameGeometry() != window->geometry()) {
            framed = true;
            keepFramed();
        } else if (settled.isActive()) {
            settled.start();
        }
        break;
    default:
        break;
    }
    return false;
}

// At once, and again once it has settled: before the window manager has framed a window Qt may take
// another window's frame for its own.
void ScreenKeeper::keepFramed() {
    keepSoon();
    settled.start();
}

// After the events of the change: Qt resizes a window for its new screen only once it has said so.
void ScreenKeeper::keepSoon() {
    QMetaObject::invokeMethod(
        this, [this] { WindowPlacement::bringOnScreen(window); }, Qt::QueuedConnection);
}
