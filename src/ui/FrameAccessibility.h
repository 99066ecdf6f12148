#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

// Top-level windows built on a plain widget, which Qt would tell a screen reader are a "filler", are told
// to be a frame as the settings window is.
class FrameAccessibility {
public:
    // Marks the window; before it is shown, so that no screen reader has met it yet.
    static void tellAsFrame(QWidget* window);

private:
    static QAccessibleInterface* makeInterface(const QString& className, QObject* object);
};
