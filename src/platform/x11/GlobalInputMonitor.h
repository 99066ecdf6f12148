#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

// Pointer and keyboard activity anywhere on the desktop, whichever window has focus.
class GlobalInputMonitor : public QObject {
    Q_OBJECT
public:
    enum class PointerEventKind { moved, dragged, buttonDown, scroll };
    Q_ENUM(PointerEventKind)

    // Delivers nothing by itself; stands in for the real monitor wherever a test emits the signals.
    explicit GlobalInputMonitor(QObject* parent = nullptr);
    // Watches the X server's raw input; nullptr when there is no display or no XInput 2.
    static std::unique_ptr<GlobalInputMonitor> create(QObject* parent = nullptr);

    // Lets pointer motion be followed off the main thread: the follower gets the pointer's position on the
    // monitor's own thread, and a motion it takes (returns true for) is not reported by pointerEvent.
    // Nothing is taken that would overtake input still to be reported. An empty follower ends it.
    using Follower = std::function<bool(QPoint)>;
    virtual void setFollower(Follower follower);

signals:
    void pointerEvent(GlobalInputMonitor::PointerEventKind kind, QPoint globalPosition);
    // A key other than a modifier went down; commandHeld tells whether Super (Mod4) was held.
    void keyDown(bool commandHeld);
};
