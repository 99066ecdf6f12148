#pragma once

#include <QObject>
#include <QPointF>
#include <memory>

class QMWindow;
class ViewController;

// The locate-pointer spotlight: a window over the screen under the pointer that shows a frozen, blurred
// picture of that screen with a sharp, pulsing lens at the pointer. Nothing in the program opens it yet;
// showWindow() does. A click, a move far enough from where it opened (as the settings say) or Escape
// closes it.
class QMWindowController : public QObject {
    Q_OBJECT
public:
    QMWindowController();
    ~QMWindowController() override;

    // Covers the screen under the pointer, takes its picture and shows the spotlight with the keyboard and
    // the pointer held. False, and nothing shown, when there is no screen.
    bool showWindow();
    // Hides the spotlight and lets go of the keyboard, the pointer and the screen's picture.
    void close();
    bool isShown() const;

    void mouseMoved(QPointF screenPoint);
    void mouseDown();
    void keyDown(int key);

    QMWindow* window() const { return spotlightWindow.get(); }

    // Where the pointer was, in global coordinates, when the window was last put on a screen.
    QPointF originalDisplayPoint;
    // The content, once the window has been put on a screen.
    ViewController* qmViewController = nullptr;
    // Shows lens and rings at full size, without opening or pulse.
    bool quick = false;

private:
    bool windowDidLoad();

    std::unique_ptr<QMWindow> spotlightWindow;
    ViewController* content;
};
