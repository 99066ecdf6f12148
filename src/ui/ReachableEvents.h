#pragma once

class QAccessibleEvent;

// Sends a screen reader only the events of elements it can reach: one whose parent does not list it (the
// viewport and the scroll bars' holders of a list, whose interface lists only rows) would be an element
// out of nowhere, and asking its parent where it stands is what makes Qt 6.4 warn.
class ReachableEvents {
public:
    // Registers the filter once for the application; safe to call again.
    static void install();

private:
    static void update(QAccessibleEvent* event);
};
