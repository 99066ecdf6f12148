#include "platform/common/AccessibilityBusFollower.h"

#include "platform/common/Log.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QTimer>

namespace {
const char* const alwaysOn = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
// Set here rather than by the user: taken back once Qt has read it, so programs started from here do
// not inherit it.
bool alwaysOnSetHere = false;

const QString registryName = QStringLiteral("org.a11y.atspi.Registry");
// The program's root element, where Qt's bridge serves it.
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

const Log& followerLog() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("AccessibilityBusFollower"));
    return instance;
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
    auto* const answer = new QDBusPendingCallWatcher(bus.asyncCall(embed), QCoreApplication::instance());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* call) {
        if (call->isError())
            followerLog().info(QStringLiteral("The accessibility registry did not take the program: %1")
                                   .arg(call->error().message()));
        call->deleteLater();
    });
}
} // namespace

void AccessibilityBusFollower::install() {
    static Watcher watcher;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&watcher);
        return true;
    }();
    Q_UNUSED(installed);
    if (qEnvironmentVariableIsSet(alwaysOn)) return;
    qputenv(alwaysOn, QByteArrayLiteral("1"));
    alwaysOnSetHere = true;
}

void AccessibilityBusFollower::Watcher::accessibilityActiveChanged(bool active) {
    if (!active) return;
    if (alwaysOnSetHere) qunsetenv(alwaysOn);
    alwaysOnSetHere = false;
    // Qt connects to the bus before it reports the change.
    QTimer::singleShot(0, &AccessibilityBusFollower::followRegistry);
}

void AccessibilityBusFollower::followRegistry() {
    // The name Qt gives its connection to the accessibility bus; Qt 6.4 makes it once.
    const QDBusConnection bus(QStringLiteral("a11y"));
    static bool following = false;
    if (following || !bus.isConnected()) return;
    following = true;
    // The registry is started by the bus when a reader asks for it, after it ended or was ended.
    auto* const registry = new QDBusServiceWatcher(
        registryName, bus, QDBusServiceWatcher::WatchForRegistration, QCoreApplication::instance());
    QObject::connect(registry, &QDBusServiceWatcher::serviceRegistered, [bus] { introduce(bus); });
}
