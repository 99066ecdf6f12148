#include "e2e/E2eFixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <csignal>

namespace {
const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString registryName = QStringLiteral("org.a11y.atspi.Registry");

// A screen reader turning on, as the desktop's switch for it tells programs: the status the accessibility
// bus's launcher keeps on the session bus.
bool turnReaderOn() {
    QDBusMessage set = QDBusMessage::createMethodCall(
        busService, busPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
        << QVariant::fromValue(QDBusVariant(true));
    return QDBusConnection::sessionBus().call(set).type() == QDBusMessage::ReplyMessage;
}

// A connection of the test's own to the session's accessibility bus, as a reader started now makes one
// (libatspi, the test's reader, stays on the bus it found first).
class OwnConnection {
public:
    OwnConnection()
        : bus(QDBusConnection::connectToBus(address(), QStringLiteral("late-reader-test"))) {}
    ~OwnConnection() { QDBusConnection::disconnectFromBus(bus.name()); }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    QDBusConnectionInterface& daemon() const { return *bus.interface(); }
    QDBusMessage ask(const QString& service, const QString& path, const QString& interface,
                     const QString& method, const QVariantList& arguments = {}) const {
        QDBusMessage question = QDBusMessage::createMethodCall(service, path, interface, method);
        question.setArguments(arguments);
        return bus.call(question);
    }

private:
    static QString address() {
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetAddress")));
        return address.value();
    }
    const QDBusConnection bus;
};

// Whether the registry lists that process's application of that name: a reader's first questions.
bool listedOnBus(qint64 processId, const QString& name) {
    const OwnConnection bus;
    const QDBusMessage reply =
        bus.ask(registryName, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren");
    if (reply.type() != QDBusMessage::ReplyMessage) return false;
    QList<std::pair<QString, QDBusObjectPath>> applications;
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        std::pair<QString, QDBusObjectPath> application;
        list.beginStructure();
        list >> application.first >> application.second;
        list.endStructure();
        applications.append(application);
    }
    list.endArray();
    for (const auto& [service, path] : applications) {
        const QDBusMessage named = bus.ask(service, path.path(), "org.freedesktop.DBus.Properties", "Get",
                                           {"org.a11y.atspi.Accessible", "Name"});
        if (bus.daemon().servicePid(service).value() == processId &&
            named.arguments().value(0).value<QDBusVariant>().variant().toString() == name)
            return true;
    }
    return false;
}

// Ends the registry the way it goes when it dies, and waits until it is gone from the bus; a reader's next
// question starts it again.
bool endRegistry() {
    const OwnConnection bus;
    const QDBusReply<uint> process = bus.daemon().servicePid(registryName);
    if (!process.isValid() || ::kill(pid_t(process.value()), SIGTERM) != 0) return false;
    return X11Probe::waitFor([&] { return !bus.daemon().isServiceRegistered(registryName).value(); }, 5000);
}

// Ends the session's accessibility bus with its launcher, and waits until it is gone.
bool endBus() {
    const QDBusConnection session = QDBusConnection::sessionBus();
    const QDBusReply<uint> launcher = session.interface()->servicePid(busService);
    if (!launcher.isValid() || ::kill(pid_t(launcher.value()), SIGTERM) != 0) return false;
    return X11Probe::waitFor([&] { return !session.interface()->isServiceRegistered(busService).value(); },
                             5000);
}

class LateReader : public E2eFixture {
protected:
    LateReader()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    QProcess newLauncher;
    void TearDown() override {
        E2eFixture::TearDown();
        newLauncher.terminate();
        newLauncher.waitForFinished();
    }
    // Starts the accessibility bus again, as the session does when its launcher is gone, and waits until
    // it is there.
    bool startBus() {
        // The launcher reads the desktop's settings, whose schemas the test's own data folders do not hold.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        newLauncher.setProcessEnvironment(environment);
        newLauncher.start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
        return newLauncher.waitForStarted() && X11Probe::waitFor([] {
                   return QDBusConnection::sessionBus().interface()->isServiceRegistered(busService).value();
               });
    }
    bool foundByReader() {
        return X11Probe::waitFor([&] { return accessibleProgram().has_value(); }, 5000);
    }
};
} // namespace

TEST_F(LateReader, AReaderTurnedOnAfterTheStartFindsTheProgram) {
    // As on a desktop where no reader has asked programs onto the accessibility bus yet.
    env.unset("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(turnReaderOn());
    EXPECT_TRUE(foundByReader());
}

TEST_F(LateReader, AReaderFindsTheProgramAgainAfterTheRegistryRestarts) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(foundByReader());
    ASSERT_TRUE(endRegistry());
    EXPECT_TRUE(foundByReader());
}

TEST_F(LateReader, AReaderFindsTheProgramOnTheAccessibilityBusStartedAgain) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(foundByReader());
    ASSERT_TRUE(endBus());
    ASSERT_TRUE(startBus());
    const auto listed = [&] { return listedOnBus(quillmere.processId(), "Quillmere"); };
    EXPECT_TRUE(X11Probe::waitFor(listed, 5000));
    // And the registry of the new bus is followed in turn.
    ASSERT_TRUE(endRegistry());
    EXPECT_TRUE(X11Probe::waitFor(listed, 5000));
}
