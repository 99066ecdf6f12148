#include "ui/AboveOtherPrograms.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

AboveOtherPrograms::AboveOtherPrograms(QWidget* window)
    : QObject(window)
    , window(window) {
    qApp->installEventFilter(this);
}

// Show comes before the window is mapped, so the kept window leaves its layer before the other one is
// placed; Hide comes while the hidden window may still count as visible.
bool AboveOtherPrograms::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || !window) return false;
    if (widget == window && type == QEvent::Show)
        goAboveOnceMapped();
    else if (widget != window && counts(widget))
        keepAbove(type == QEvent::Hide && !anotherShown(widget));
    return false;
}

// A framed window of ours that the window manager stacks on its own; frameless ones (the items beside the
// pointer, popovers, menus) and the kept window's own dialogs, which stay above it anyway, do not count.
bool AboveOtherPrograms::counts(const QWidget* other) const {
    const Qt::WindowType type = other->windowType();
    if ((type != Qt::Window && type != Qt::Dialog) || other->windowFlags() & Qt::FramelessWindowHint)
        return false;
    for (const QWidget* parent = other; parent; parent = parent->parentWidget())
        if (parent == window) return false;
    return true;
}

bool AboveOtherPrograms::anotherShown(const QWidget* except) const {
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != except && other->isVisible() && counts(other)) return true;
    return false;
}

// A window mapped already above is held in that layer for good by some window managers (icewm), which
// then ignore a request to leave it: the window is mapped in the normal layer and asks to go above once
// the window manager has it, as a request sent after the map reaches the manager after it.
void AboveOtherPrograms::goAboveOnceMapped() {
    keepAbove(false);
    QMetaObject::invokeMethod(
        this, [this] { keepAbove(window && window->isVisible() && !anotherShown(nullptr)); },
        Qt::QueuedConnection);
}

// Changed on the native window alone: changing the widget's flags would hide it.
void AboveOtherPrograms::keepAbove(bool above) {
    QWindow* handle = window->windowHandle();
    if (handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint) != above)
        handle->setFlag(Qt::WindowStaysOnTopHint, above);
}
