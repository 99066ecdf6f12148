#include "common/EventLoopWait.h"
#include "e2e/E2eFixture.h"
#include "e2e/HeardEvents.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/UserDefaults.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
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
        // One started before and ended since is gone.
        newLauncher.waitForFinished(stretchedDeadline(5000));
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

// However often the bus is started again, a reader on it hears only of elements their parents list, as
// before: the new bridge does not take the place of the filter.
TEST_F(LateReader, EveryElementHeardOfOnABusStartedAgainIsListedByItsParent) {
    Settings settings = StoredSettings::itemsWithClock();
    settings.hasCompletedOnboarding = true;
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const auto listed = [&] { return listedOnBus(quillmere.processId(), "Quillmere"); };
    for (int restart = 1; restart <= 2; ++restart) {
        ASSERT_TRUE(X11Probe::waitFor(listed, 5000)) << restart;
        ASSERT_TRUE(endBus()) << restart;
        ASSERT_TRUE(startBus()) << restart;
    }
    ASSERT_TRUE(X11Probe::waitFor(listed, 5000));

    // The test's reader looks for the bus only now, so it is on the newest one.
    HeardEvents heard(quillmere.processId());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    for (const QString pane : {"Apps", "General", "Design", "Clock", "System", "Apps"}) {
        const std::optional<AccessibleNode> button = control(*window, "push button", pane);
        ASSERT_TRUE(button && button->doAction("Press")) << pane.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&] { return button->hasState("checked"); })) << pane.toStdString();
        const std::vector<std::string> unlisted = heard.fromUnlistedSources();
        EXPECT_TRUE(unlisted.empty())
            << pane.toStdString() << ": " << unlisted.size() << " such as " << unlisted.front();
    }
}

// In a session with no accessibility bus, Qt never reads the switch Quillmere sets for it, which so stays
// set; a program Quillmere starts (here the desktop's handler of a release's page) gets the environment the
// user gave Quillmere, without the switch.
TEST_F(LateReader, AProgramStartedWithNoBusGetsNoSwitchTheUserDidNotSet) {
    env.unset("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    ASSERT_TRUE(endBus());
    // The desktop's handler of addresses writes down the environment it was started with.
    const QString handler = env.root() + "/bin/xdg-open", written = env.root() + "/handler-environment";
    ASSERT_TRUE(QDir().mkpath(env.root() + "/bin"));
    QFile script(handler);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nenv > '" + written.toUtf8() + ".part' && mv '" + written.toUtf8() + ".part' '" +
                 written.toUtf8() + "'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    env.set("PATH", (env.root() + "/bin:").toUtf8() + qgetenv("PATH"));
    env.set("QUILLMERE_TEST_MARK", "user's own");
    LoopbackHttpServer server;
    // A release feed naming a newer version and its page.
    const QByteArray feed = "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                            "<channel><item><enclosure url=\"" +
                            server.url().toString().toUtf8() +
                            "/release\" sparkle:shortVersionString=\"99.0\"/></item></channel></rss>";
    server.setHandler([&](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Response{200, feed};
    });
    UserDefaults::setValue(QStringLiteral("updates/feedURL"), server.url().toString() + "/feed");

    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const QString answer = QStringLiteral("Quillmere");
    ASSERT_TRUE(TrayHost::chooseUntil(probe, {"Up", "Up", "Up", "Return"}, // Check for Updates…
                                      [&] { return probe.shownWindow(answer).has_value(); }));
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return probe.activate(answer) && probe.activeWindowTitle() == answer; }));
    X11Probe::xdotool({"key", "y"}); // Open its download page
    ASSERT_TRUE(X11Probe::waitFor([&] { return QFile::exists(written); }, 10000))
        << quillmere.output().toStdString();
    QFile environment(written);
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    const QByteArray variables = "\n" + environment.readAll();
    EXPECT_TRUE(variables.contains("\nQUILLMERE_TEST_MARK=user's own\n"));
    EXPECT_FALSE(variables.contains("\nQT_LINUX_ACCESSIBILITY_ALWAYS_ON=")) << variables.toStdString();
}
