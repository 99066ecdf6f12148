#pragma once

#include "platform/common/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

class QMWindowController;

// The spotlight's window: borderless, above every other window and left alone by the window manager, so
// that it covers exactly the screen it is given. Pointer moves, presses and keys go to its controller.
class QMWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Quillmere spotlight";

    QMWindow();

    void setWindowController(QMWindowController* controller) { owner = controller; }
    QMWindowController* windowController() const { return owner; }
    // The view that fills the window; the window takes it over.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content; }
    // Puts the window, and its content with it, on this rectangle of the desktop.
    void setFrame(const QRect& frame);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QMWindowController> owner;
    QPointer<QWidget> content;
    NotificationCenter::Token screenshotsObserver;
};
