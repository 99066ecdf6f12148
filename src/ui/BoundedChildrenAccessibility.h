#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Keeps a screen reader from bringing the program down by asking for a child that is gone: every widget
// whose interface Qt 6.4 answers a child's number from a list read without a bound (scroll areas, and
// the scroll area classes that take Qt's interface for them, menus and menu bars) is given a
// BoundedChildrenAccessible around Qt's interface. Lists and tables have ItemViewAccessibility's. One-line
// text fields are given a BoundedTextAccessible, which keeps Qt 6.4 from hanging on a word or sentence.
class BoundedChildrenAccessibility {
public:
    // Registers the factory once for the application; safe to call again.
    static void install();

private:
    static QAccessibleInterface* makeInterface(const QString& className, QObject* object);

    // The object whose interface Qt is being asked for from inside the factory.
    static inline QObject* standingAsideFor = nullptr;
};
