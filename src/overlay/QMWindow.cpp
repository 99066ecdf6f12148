/*
 * Sets up a bare top-level widget that decides nothing about input itself: moves, presses and keys
 * go to the controller held in owner, and are dropped while there is none. One content widget
 * fills the window and is resized with it by setFrame().
 */
#include "overlay/QMWindow.h"

#include "overlay/QMWindowController.h"
#include "overlay/ScreenshotExclusion.h"
#include "settings/NotificationNames.h"

#include <QKeyEvent>
#include <QMouseEvent>

QMWindow::QMWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint) {
    setWindowTitle(QString::fromLatin1(title));
    setAccessibleName(QString::fromLatin1(title));
    // The pointer's moves arrive without a button held, and the keyboard comes here for Escape.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The content paints every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    ScreenshotExclusion::applySharingType();
    screenshotsObserver = NotificationCenter::defaultCenter().observe(
        NotificationNames::hideFromScreenshotsChanged, [] { ScreenshotExclusion::applySharingType(); });
}

void QMWindow::setContentView(QWidget* view) {
    content = view;
    // From here the window is the view's parent and deletes it, so the caller must not.
    view->setParent(this);
    // Its pointer events are the window's.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setGeometry(rect());
}

void QMWindow::setFrame(const QRect& frame) {
    setGeometry(frame);
    // A child's geometry is relative to its window, so the content starts at (0, 0) wherever the
    // frame lies on the desktop.
    if (content) content->setGeometry(QRect(QPoint(), frame.size()));
}

void QMWindow::mouseMoveEvent(QMouseEvent* event) {
    // The position is global because the controller compares it with a global starting point.
    if (owner) owner->mouseMoved(event->globalPosition());
}

void QMWindow::mousePressEvent(QMouseEvent*) {
    if (owner) owner->mouseDown();
}

void QMWindow::keyPressEvent(QKeyEvent* event) {
    if (owner) owner->keyDown(event->key());
}
