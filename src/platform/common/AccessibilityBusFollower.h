#pragma once

#include <QAccessible>

// Keeps the program within a screen reader's reach while readers and their registry come and go. Qt 6.4
// reads whether a reader wants programs on the accessibility bus (org.a11y.Status) only when the bus
// appears and never follows its change, so a reader turned on later would never find the program: its
// bridge joins the bus whenever there is one instead, as it is told to with QT_LINUX_ACCESSIBILITY_ALWAYS_ON.
// Qt 6.4 also introduces the program to the bus's registry only once, so a registry that is started again
// is introduced to it here. Qt 6.4 cannot follow a new accessibility bus: its bridge stays on the
// connection it made first and names the program by it in every answer.
class AccessibilityBusFollower {
public:
    // Before the application object is made, where Qt reads the variable.
    static void install();

private:
    // Tells the follower when Qt has joined the bus.
    class Watcher : public QAccessible::ActivationObserver {
    public:
        void accessibilityActiveChanged(bool active) override;
    };

    static void followRegistry();
};
