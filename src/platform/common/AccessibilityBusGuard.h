#pragma once

#include <QAccessible>
#include <QDBusVirtualObject>

// Stands between screen readers and Qt 6.4's AT-SPI bridge on the accessibility bus. The bridge answers
// some questions about an interface the element does not offer by reading that missing interface (a
// table question asked of a list's row), which brings the program down; such a question is answered with
// the error the bridge gives any element that lacks the interface. Everything else goes to the bridge.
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
