#include "platform/common/AccessibilityBusFollower.h"

#include "platform/common/Log.h"
#include "platform/common/OwnEnvironment.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QList>
#include <QTimer>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <functional>

namespace {
// Set for Qt unless the user set it, and taken back once Qt has read it; programs started from here never
// get it (OwnEnvironment).
const char* const alwaysOn = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";

// The name Qt gives its connection to the accessibility bus.
const QString connectionName = QStringLiteral("a11y");
const QString busService = QStringLiteral("org.a11y.Bus");
const QString registryName = QStringLiteral("org.a11y.atspi.Registry");
// The program's root element, where Qt's bridge serves it.
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The bus Qt's bridge is on, by its address, and what follows its registry.
QString joinedAddress;
QDBusServiceWatcher* registryWatcher = nullptr;
// The bridges made here, one for each bus started again, kept as Qt keeps its own; events are sent on
// to the newest.
QList<QSpiAccessibleBridge*> madeBridges;

const Log& followerLog() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("AccessibilityBusFollower"));
    return instance;
}

// Calls then with the answer of the call, or logs its error.
void onAnswer(const QDBusPendingCall& call, const QString& what,
              std::function<void(const QDBusMessage&)> then) {
    auto* const answer = new QDBusPendingCallWatcher(call, QCoreApplication::instance());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, [what, then](QDBusPendingCallWatcher* done) {
        if (done->isError())
            followerLog().info(QStringLiteral("%1: %2").arg(what, done->error().message()));
        else if (then)
            then(done->reply());
        done->deleteLater();
    });
}

// Asks the registry to list the program among the desktop's applications, as Qt's bridge does once when
// it joins the bus. Qt keeps the first registry's answer as the parent it gives the program's root.
void introduce(const QDBusConnection& bus) {
    QDBusMessage embed = QDBusMessage::createMethodCall(
        registryName, rootPath, QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
    QDBusArgument root;
    root.beginStructure();
    root << bus.baseService() << QDBusObjectPath(rootPath);
    root.endStructure();
    embed << QVariant::fromValue(root);
    onAnswer(bus.asyncCall(embed), QStringLiteral("The accessibility registry did not take the program"), {});
}

// Asks the session's launcher of the accessibility bus where the bus is.
void askAddress(std::function<void(const QString&)> then) {
    const QDBusMessage ask = QDBusMessage::createMethodCall(busService, QStringLiteral("/org/a11y/bus"),
                                                            busService, QStringLiteral("GetAddress"));
    onAnswer(QDBusConnection::sessionBus().asyncCall(ask), QStringLiteral("No accessibility bus address"),
             [then](const QDBusMessage& reply) { then(reply.arguments().value(0).toString()); });
}
} // namespace

void AccessibilityBusFollower::install() {
    static Watcher watcher;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&watcher);
        return true;
    }();
    Q_UNUSED(installed);
    OwnEnvironment::set(alwaysOn, QByteArrayLiteral("1"));
}

void AccessibilityBusFollower::Watcher::accessibilityActiveChanged(bool active) {
    if (!active) return;
    OwnEnvironment::takeBack(alwaysOn);
    // The bridge connects to the bus before it reports the change.
    QTimer::singleShot(0, &AccessibilityBusFollower::joined);
}

void AccessibilityBusFollower::joined() {
    followRegistry();
    followBus();
}

void AccessibilityBusFollower::followRegistry() {
    const QDBusConnection bus(connectionName);
    if (registryWatcher || !bus.isConnected()) return;
    // The registry is started by the bus when a reader asks for it, after it ended or was ended.
    registryWatcher = new QDBusServiceWatcher(registryName, bus, QDBusServiceWatcher::WatchForRegistration,
                                              QCoreApplication::instance());
    QObject::connect(registryWatcher, &QDBusServiceWatcher::serviceRegistered, [bus] { introduce(bus); });
}

void AccessibilityBusFollower::followBus() {
    static bool following = false;
    // A bus the user named is the one Qt's bridge joins, whatever the session's launcher says.
    if (following || qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS")) return;
    following = true;
    askAddress([](const QString& address) { joinedAddress = address; });
    auto* const launcher =
        new QDBusServiceWatcher(busService, QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration, QCoreApplication::instance());
    QObject::connect(launcher, &QDBusServiceWatcher::serviceRegistered, [] { askAddress(&busStarted); });
}

void AccessibilityBusFollower::busStarted(const QString& address) {
    if (address.isEmpty() || address == joinedAddress) return;
    joinedAddress = address;
    // Qt's bridge stays on the bus it joined first and names the program by that connection in every
    // answer, so only a new bridge can serve the new bus. It takes the connection's name once the old
    // connection gives it up, joins the bus as Qt's did (told to always), and introduces the program.
    QDBusConnection::disconnectFromBus(connectionName);
    delete registryWatcher;
    registryWatcher = nullptr;
    madeBridges.append(new QSpiAccessibleBridge);
}

void AccessibilityBusFollower::send(QAccessibleEvent* event) {
    if (!madeBridges.isEmpty()) {
        madeBridges.constLast()->notifyAccessibilityUpdate(event);
        return;
    }
    // With no handler, Qt hands the event to its own bridge; the handler that called is put back.
    const QAccessible::UpdateHandler caller = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(caller);
}
