#pragma once

class QRect;
class QWidget;

// Brings a widget that has just appeared (a message below the controls of a pane or setup step that
// scrolls on a short screen) into view in the nearest scroller around it.
class ScrolledIntoView {
public:
    static void bring(QWidget* widget);
    // Brings that part of a widget into view at once in the nearest scroller around it, if any.
    static void show(QWidget* widget, const QRect& part);
};
