#pragma once

#include <QAccessible>

class QString;

// Keeps the program within a screen reader's reach while readers, the accessibility bus and its registry
// come and go, where Qt 6.4 does not follow:
// - Qt reads whether a reader wants programs on the accessibility bus (org.a11y.Status) only when the bus
//   appears and never follows its change, so a reader turned on later would never find the program. Its
//   bridge joins the bus whenever there is one instead, as QT_LINUX_ACCESSIBILITY_ALWAYS_ON tells it to.
// - Qt introduces the program to the bus's registry only once; a registry started again is introduced to
//   it here.
// - Qt's bridge stays on the first bus it joined, and names the program by that connection in every
//   answer. When the bus is started again, a new bridge of Qt's joins the new bus, and the events handed
//   to send() go to it.
class AccessibilityBusFollower {
public:
    // Before the application object is made, where Qt reads the variable.
    static void install();
    // Hands an event to the bridge on the bus the program is on now, for the one update handler Qt
    // allows (the filter of what readers hear); it does not replace that handler.
    static void send(QAccessibleEvent* event);

private:
    // Tells the follower when Qt's bridge has joined a bus.
    class Watcher : public QAccessible::ActivationObserver {
    public:
        void accessibilityActiveChanged(bool active) override;
    };

    static void joined();
    static void followRegistry();
    static void followBus();
    static void busStarted(const QString& address);
};
