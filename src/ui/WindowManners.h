#pragma once

class QMouseEvent;
class QWidget;

// What every window of ours does with the keyboard and the pointer, as a desktop user expects of it.
class WindowManners {
public:
    // Escape and Ctrl+W (the desktop's Close keys) close the window. A control that takes a key for itself
    // first (a recorder while it records) keeps it.
    static void closeWithKeys(QWidget* window);
    // Starts moving the window when its background is pressed with the left button: the press reaches the
    // window only when no control under the pointer took it. True when the window manager took over.
    static bool moveByBackground(QWidget* window, const QMouseEvent& press);
};
