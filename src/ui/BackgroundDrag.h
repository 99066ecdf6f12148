#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

// Moves a window by its background. A left press that no control took (it reaches the window, and no
// widget under the pointer takes focus by clicking) arms it; the window follows the pointer only once the
// pointer has moved past the platform's drag distance with the button held, and stops at the release,
// wherever that comes. The move is the window's own, so no window manager is left holding a move that a
// quick click already ended.
class BackgroundDrag : public QObject {
    Q_OBJECT
public:
    // Installed for the window's lifetime.
    explicit BackgroundDrag(QWidget* window);

    bool armed() const { return pressed; }
    bool dragging() const { return moving; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressedOnControl(const QMouseEvent& press) const;
    void arm(const QMouseEvent& press);
    void follow(const QMouseEvent& move);
    void finish();

    QPointer<QWidget> window;
    bool pressed = false;
    bool moving = false;
    QPoint pressAt;
    QPoint windowAt;
};
