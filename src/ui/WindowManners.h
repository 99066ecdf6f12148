#pragma once

class QWidget;

// What every window of ours does with the keyboard and the pointer, as a desktop user expects of it.
class WindowManners {
public:
    // Escape and Ctrl+W (the desktop's Close keys) close the window. A control that takes a key for itself
    // first (a recorder while it records) keeps it, and Escape on an open list or menu closes only that.
    static void closeWithKeys(QWidget* window);
    // The window moves when its background is dragged (see BackgroundDrag).
    static void moveByBackground(QWidget* window);
};
