/*
 * Filters the events of the whole application and keeps a list of closed windows that must outlive
 * their last keys. A deferred deletion, or a call to afterHeldKeys, hides the window and lists it
 * with the work to do later. While it is listed its keys are swallowed; a timer, or the program's
 * quitting, takes it off the list and runs that work.
 */
#include "ui/ReaderKeyHold.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {
ReaderKeyHold* installed = nullptr;

bool isKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}
} // namespace

ReaderKeyHold::ReaderKeyHold(QObject* parent, bool (*listening)())
    : QObject(parent)
    , listening(listening) {}

void ReaderKeyHold::install(bool (*listening)()) {
    if (installed) return;
    installed = new ReaderKeyHold(qApp, listening);
    qApp->installEventFilter(installed);
    connect(qApp, &QCoreApplication::aboutToQuit, installed, &ReaderKeyHold::releaseAll);
}

void ReaderKeyHold::afterHeldKeys(QWidget* window, QObject* context, std::function<void()> done) {
    // Without a hold the work still waits for the next turn of the event loop, so callers never
    // see it run inside this call.
    if (ReaderKeyHold* keeper = installed; keeper && window && keeper->holds())
        keeper->hold(window, context, std::move(done));
    else
        QTimer::singleShot(0, context, std::move(done));
}

bool ReaderKeyHold::holding(const QWidget* window) {
    const ReaderKeyHold* keeper = installed;
    if (!keeper || !window) return false;
    return std::any_of(keeper->held.cbegin(), keeper->held.cend(),
                       [window](const Held& entry) { return entry.window == window; });
}

bool ReaderKeyHold::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (isKey(type)) return heldFor(watched);
    if (type != QEvent::DeferredDelete || !holds()) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    // Child widgets, and windows that never got a native handle, are deleted in the usual way.
    if (!window || !window->isWindow() || !window->windowHandle()) return false;
    // The hold deletes it once the keys are in; a second request meanwhile is the same one.
    if (!holding(window)) hold(window, window, [window] { delete window; });
    // Swallowing the event is what stops Qt from deleting the window now.
    return true;
}

void ReaderKeyHold::hold(QWidget* window, QObject* context, std::function<void()> done) {
    window->hide();
    // A window is listed once: the first work and its timer stand, and later work for it is
    // dropped.
    if (holding(window)) return;
    // The native handle is kept as well, because Qt delivers a key to the QWindow before any
    // widget.
    held.append({window, window->windowHandle(), context, std::move(done)});
    QTimer::singleShot(holdMs, this, [this, guarded = QPointer<QWidget>(window)] {
        if (guarded) release(guarded);
    });
}

void ReaderKeyHold::release(QWidget* window) {
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i].window != window) continue;
        // The entry leaves the list before its work runs, since that work may delete the window or
        // change the list.
        const Held entry = held.takeAt(i);
        if (entry.context) entry.done();
        return;
    }
}

// As the program quits, what Qt still deletes goes at once: its event loop has ended, and with it the hold's
// timers.
bool ReaderKeyHold::holds() const {
    return !quitting && listening();
}

void ReaderKeyHold::releaseAll() {
    // Set before the work runs, so a deletion it brings about is not held again.
    quitting = true;
    while (!held.isEmpty()) {
        const Held entry = held.takeFirst();
        if (entry.window && entry.context) entry.done();
    }
}

// A key for a held window, or for a control in it.
bool ReaderKeyHold::heldFor(const QObject* target) const {
    if (held.isEmpty()) return false;
    const QWidget* widget = qobject_cast<const QWidget*>(target);
    // A widget is traced up to its window; any other target, such as a QWindow, is compared as it
    // is.
    const QObject* window = widget ? widget->window() : target;
    return std::any_of(held.cbegin(), held.cend(), [window](const Held& entry) {
        return entry.window == window || entry.handle == window;
    });
}
