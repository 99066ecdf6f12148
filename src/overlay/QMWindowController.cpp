/*
 * Runs the spotlight from opening to closing: showWindow() places the window, lets the content
 * prepare, then shows the window and grabs input, and close() undoes this. The window sends its
 * input back here, where it is checked against the settings read at that moment, so a change
 * applies to a spotlight already open. Whether it is open is read from the window's visibility.
 */
#include "overlay/QMWindowController.h"

#include "overlay/QMWindow.h"
#include "overlay/SpotlightSettings.h"
#include "overlay/ViewController.h"
#include "platform/common/Screens.h"
#include "settings/AppConfig.h"

#include <QLineF>

QMWindowController::QMWindowController()
    : spotlightWindow(std::make_unique<QMWindow>())
    , content(new ViewController) {
    // The window becomes the content's parent and deletes it, which is why content is a plain
    // pointer here.
    spotlightWindow->setContentView(content);
    spotlightWindow->setWindowController(this);
}

QMWindowController::~QMWindowController() {
    // Lets go of the keyboard and the pointer before the window goes.
    close();
}

bool QMWindowController::windowDidLoad() {
    const auto screen = Screens::screenUnderPointer();
    if (!screen) return false;
    spotlightWindow->setFrame(screen->frame);
    qmViewController = content;
    // Kept as the fixed starting point from which mouseMoved() measures.
    originalDisplayPoint = Screens::pointerInQtCoordinates();
    return true;
}

bool QMWindowController::showWindow() {
    // A second call while open keeps the frame, the picture and the starting point.
    if (isShown()) return true;
    if (!windowDidLoad()) return false;
    // The picture is taken before the window covers the screen.
    content->viewWillAppear();
    spotlightWindow->show();
    spotlightWindow->raise();
    spotlightWindow->activateWindow();
    // Escape must reach the spotlight whichever window had the keyboard, and a click anywhere is its own.
    spotlightWindow->grabKeyboard();
    spotlightWindow->grabMouse();
    return true;
}

void QMWindowController::close() {
    // The destructor may come here after a click or Escape has already closed the spotlight;
    // viewDidDisappear() must not run again then.
    if (!isShown()) return;
    spotlightWindow->releaseMouse();
    spotlightWindow->releaseKeyboard();
    spotlightWindow->hide();
    content->viewDidDisappear();
}

bool QMWindowController::isShown() const {
    return spotlightWindow->isVisible();
}

void QMWindowController::mouseMoved(QPointF screenPoint) {
    if (!qmViewController) return;
    const SpotlightSettings settings = SpotlightSettings::from(AppConfig::shared().settings);
    // The distance is a straight line from the opening point, not from the last move. With a
    // tolerance of 100, 60 across and 80 down is exactly 100 and stays open.
    if (settings.dismissOnMove &&
        QLineF(originalDisplayPoint, screenPoint).length() > settings.moveTolerance) {
        close();
        return;
    }
    if (settings.followsPointer) qmViewController->moveSpotlight(screenPoint);
}

void QMWindowController::mouseDown() {
    if (SpotlightSettings::from(AppConfig::shared().settings).dismissOnClick) close();
}

void QMWindowController::keyDown(int key) {
    if (key == Qt::Key_Escape) close();
}
