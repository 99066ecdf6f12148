#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Keeps what a screen reader is told of every list and table to what is on screen: each view is given
// one ItemViewAccessible for its life, built around the interface Qt makes for it.
class ItemViewAccessibility {
public:
    // Registers the factory once for the application; safe to call again.
    static void install();

private:
    static QAccessibleInterface* makeInterface(const QString& className, QObject* object);
};
