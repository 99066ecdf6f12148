#include "platform/common/AccessibilityBusGuard.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

namespace {
// Where Qt's bridge serves every element, each at its interface's id below this path.
const QString elementsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString tableInterface = QStringLiteral("org.a11y.atspi.Table");

// The element a message is about; none for the application's root or a path that names none.
QAccessibleInterface* elementAt(const QString& path) {
    if (!path.startsWith(elementsPath + u'/')) return nullptr;
    bool isId = false;
    const QAccessible::Id id = QStringView(path).mid(elementsPath.size() + 1).toUInt(&isId);
    return isId ? QAccessible::accessibleInterface(id) : nullptr;
}

// The AT-SPI interface a message asks about: a property's is named in its first argument.
QString askedInterface(const QDBusMessage& message) {
    if (message.interface() == u"org.freedesktop.DBus.Properties" && !message.arguments().isEmpty())
        return message.arguments().constFirst().toString();
    return message.interface();
}

// Qt 6.4's bridge lets a table question through for an element with a table cell but no table (a row of
// a list) and then reads the table it does not have.
bool readsMissingTable(const QDBusMessage& message) {
    if (askedInterface(message) != tableInterface) return false;
    QAccessibleInterface* const element = elementAt(message.path());
    return element && !element->tableInterface();
}
} // namespace

AccessibilityBusGuard::AccessibilityBusGuard(QDBusVirtualObject* bridge)
    : QDBusVirtualObject(bridge)
    , bridge(bridge) {}

void AccessibilityBusGuard::install() {
    static const bool installed = [] {
        static Watcher watcher;
        QAccessible::installActivationObserver(&watcher);
        return true;
    }();
    Q_UNUSED(installed);
    takeOver();
}

void AccessibilityBusGuard::Watcher::accessibilityActiveChanged(bool active) {
    // Qt registers its bridge on the bus just after it reports the change.
    if (active) QTimer::singleShot(0, &AccessibilityBusGuard::takeOver);
}

void AccessibilityBusGuard::takeOver() {
    // The name Qt gives its connection to the accessibility bus.
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return;
    QObject* const registered = bus.objectRegisteredAt(elementsPath);
    auto* const bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (!bridge || dynamic_cast<AccessibilityBusGuard*>(bridge)) return;
    bus.unregisterObject(elementsPath, QDBusConnection::UnregisterTree);
    bus.registerVirtualObject(elementsPath, new AccessibilityBusGuard(bridge), QDBusConnection::SubPath);
}

QString AccessibilityBusGuard::introspect(const QString& path) const {
    return bridge->introspect(path);
}

bool AccessibilityBusGuard::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    return !readsMissingTable(message) && bridge->handleMessage(message, connection);
}
