#include "platform/common/RefusedEntry.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>

namespace {
constexpr char markName[] = "quillmereRefusedEntry";
const QString elementPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

// An element as AT-SPI refers to one: the bus name of its program and its path.
QVariant reference(const QDBusConnection& bus, const QString& path) {
    QDBusArgument argument;
    argument.beginStructure();
    argument << bus.baseService() << QDBusObjectPath(path);
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// The event Qt's bridge sends for a state it tells ("checked", "focused"), from the field's path.
void tellReaders(QObject* field, bool refused) {
    if (!QAccessible::isActive()) return;
    // The name Qt gives its connection to the accessibility bus.
    const QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* const element = QAccessible::queryAccessibleInterface(field);
    if (!bus.isConnected() || !element) return;
    const QString path = elementPathPrefix + QString::number(QAccessible::uniqueId(element));
    QDBusMessage event = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                    QStringLiteral("StateChanged"));
    event << QStringLiteral("invalid-entry") << int(refused) << 0
          << QVariant::fromValue(QDBusVariant(reference(bus, path)))
          << reference(bus, QStringLiteral("/org/a11y/atspi/accessible/root"));
    bus.send(event);
}
} // namespace

void RefusedEntry::mark(QObject* field, bool refused) {
    if (isMarked(field) == refused) return;
    field->setProperty(markName, refused);
    tellReaders(field, refused);
}

bool RefusedEntry::isMarked(const QObject* field) {
    return field && field->property(markName).toBool();
}
