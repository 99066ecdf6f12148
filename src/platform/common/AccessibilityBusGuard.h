#pragma once

#include <QAccessible>
#include <QDBusVirtualObject>

// Stands between screen readers and Qt 6.4's AT-SPI bridge on the accessibility bus. The bridge brings the
// program down on some questions: one about an interface the element does not offer, where it reads
// that missing interface (a table question asked of a list's row), and one for all of an interface's
// properties at once, where it reads a property name the question has not got; it takes hours over a
// text range's extents far past the text, and never answers one question. Such a question is answered
// with the error the bridge gives a question it does not know. A value set that is no number, which Qt's
// sliders and scroll bars would take as their minimum, changes nothing. The bridge never tells that a list's
// row can be ticked, nor that a field's entry is refused (RefusedEntry), so the guard answers for the states
// of such a row or field. Everything else goes to the bridge.
class AccessibilityBusGuard : public QDBusVirtualObject {
public:
    // Puts the guard in front of the bridge whenever Qt registers it on the bus; safe to call again.
    static void install();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    explicit AccessibilityBusGuard(QDBusVirtualObject* bridge);
    // Tells the guard when Qt turns its bridge on.
    class Watcher : public QAccessible::ActivationObserver {
    public:
        void accessibilityActiveChanged(bool active) override;
    };

    static void takeOver();

    QDBusVirtualObject* const bridge;
};
