/*
 * Sends notification calls over a real session bus and checks what NotificationCentreObserver
 * reports of them. A separate client connection sends the messages, the observer picks them up as
 * a monitor, and Recorder collects its signals while the tests run the event loop. The fixture
 * ends each exchange with a marker notification, so that tests can also tell what did not arrive.
 * The last tests work without the fixture: one looks up the daemon's process, the other stops and
 * restarts a private bus to see the observer recover.
 */
#include "platform/dbus/NotificationCentreObserver.h"

#include "common/EventLoopWait.h"
#include "common/NotificationTestMessages.h"
#include "common/TempEnv.h"
#include "fakes/FakeNotificationDaemon.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace testmessages;

namespace {

constexpr int waitMs = 5000;

// Tells only that an address is set, not that a bus answers there.
bool haveSessionBus() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// What an element that went away still shows: its role, and nothing of the notification.
const AccessibilityElement gone{"AXApplication", {}, {}, {}, {}};

// Tests that need the name unowned, or that bring a daemon of their own, skip when this is false.
bool daemonNameIsFree() {
    return !NotificationCentreObserver::notificationCentreProcessID().has_value();
}

// Records what an observer emits, and whether it all came on the main thread.
struct Recorder {
    // The connections name no receiver object, so the lambdas run in whichever thread emits; that
    // is how record() can notice a wrong one. They hold this, so a Recorder has to stay where it
    // was made.
    explicit Recorder(NotificationCentreObserver& observer) {
        QObject::connect(&observer, &NotificationCentreObserver::elementCreated,
                         [this](const AccessibilityElement& element) { record(created, element); });
        QObject::connect(&observer, &NotificationCentreObserver::elementDestroyed,
                         [this](const AccessibilityElement& element) { record(destroyed, element); });
    }
    void record(QList<AccessibilityElement>& list, const AccessibilityElement& element) {
        // Once false it stays false, so one signal from another thread is enough to fail the
        // check.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        list.append(element);
    }
    bool waitForCreated(qsizetype count) const {
        // Running the event loop here is what lets the signals arrive. More elements than asked
        // for end the wait too, so a test that needs an exact number checks it afterwards.
        return QTest::qWaitFor([&] { return created.size() >= count; }, stretchedDeadline(waitMs));
    }
    QList<AccessibilityElement> created;
    QList<AccessibilityElement> destroyed;
    bool onMainThread = true;
};

class NotificationCentreObserving : public testing::Test {
protected:
    void SetUp() override {
        if (!haveSessionBus()) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
        // The observer has to be watching before anything is sent, as a monitor sees only the
        // messages that pass while it is connected.
        ASSERT_TRUE(observer.start());
        ASSERT_TRUE(client);
    }
    // The bus drops a monitor that sends anything, even an error reply to a call it overheard.
    void TearDown() override {
        // After a skip or a fatal failure there may be no observer or client to send the marker
        // with.
        if (IsSkipped() || HasFatalFailure()) return;
        recorder.created.clear();
        // A marker that still arrives shows that the bus has kept the monitor through all the test
        // sent.
        sendMarkerAndWait();
    }
    void send(const SessionBus::Message& message) {
        dbus_connection_send(client.get(), message.get(), nullptr);
        // Nothing else drives this connection, so the message could stay in its queue without the
        // flush.
        dbus_connection_flush(client.get());
    }
    // The bus keeps one sender's messages in order, so once the marker is seen, so was all before it.
    void sendMarkerAndWait() {
        send(gtkAdd("marker", "marker", {}));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !recorder.created.isEmpty() && recorder.created.last().title == "marker"; },
            stretchedDeadline(waitMs)));
        // Taken out again, so that tests count only their own notifications.
        recorder.created.removeLast();
    }

    // The order matters: recorder is initialised with observer, so observer has to be declared
    // first.
    NotificationCentreObserver observer;
    Recorder recorder{observer};
    SessionBus::Connection client = SessionBus::connect();
};

TEST_F(NotificationCentreObserving, SeesNotifyEvenThoughNoDaemonOwnsTheName) {
    if (!daemonNameIsFree()) GTEST_SKIP() << "a notification daemon runs on this bus";
    send(notify());
    sendMarkerAndWait();
    EXPECT_EQ(recorder.created, QList{tree("Firefox", "firefox", "Hi", "Firefox, Hi, There")});
    EXPECT_TRUE(recorder.destroyed.isEmpty());
    EXPECT_TRUE(recorder.onMainThread);
}

TEST_F(NotificationCentreObserving, AClosedOrReplacedNotificationIsDestroyedAndCarriesNothing) {
    if (!daemonNameIsFree()) GTEST_SKIP() << "a notification daemon runs on this bus";
    const FakeNotificationDaemon daemon;
    ASSERT_TRUE(daemon.ownsName());
    // Waits for the daemon's reply, because the id in it is needed to replace or close the
    // notification. It uses EXPECT because a lambda that returns a value cannot use ASSERT;
    // without a reply the id stays 0.
    const auto post = [&](const Notify& notification) {
        const SessionBus::Message reply = SessionBus::call(client.get(), notify(notification).get());
        dbus_uint32_t id = 0;
        EXPECT_TRUE(reply &&
                    dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID));
        return id;
    };
    const quint32 first = post({});
    // Replacing ends the first notification and creates a second, and closing ends that one: two
    // created and two destroyed in all.
    const quint32 second = post({.replacesId = first});
    // Waiting for the answer means the daemon's NotificationClosed went out before the marker.
    ASSERT_TRUE(SessionBus::call(client.get(), closeNotification(second).get()));
    sendMarkerAndWait();
    EXPECT_EQ(recorder.created.size(), 2);
    EXPECT_EQ(recorder.destroyed, QList({gone, gone})) << "the replaced one and the closed one";
    EXPECT_TRUE(recorder.onMainThread);
}

TEST_F(NotificationCentreObserving, SeesGtkAndPortalNotificationsComeAndGo) {
    send(gtkAdd("org.gnome.Maps", "route", {{"title", QByteArray("Arrived")}}));
    send(portalAdd("download", {{"title", QByteArray("Done")}}));
    send(gtkRemove("org.gnome.Maps", "route"));
    send(portalRemove("download"));
    sendMarkerAndWait();
    // Asserted, because the lines below index into the list.
    ASSERT_EQ(recorder.created.size(), 2);
    EXPECT_EQ(recorder.created[0].children.value(0).identifier, "org.gnome.Maps");
    EXPECT_EQ(recorder.created[1].children.value(0).title, "Done");
    EXPECT_EQ(recorder.destroyed, QList({gone, gone}));
}

TEST_F(NotificationCentreObserving, IgnoresArgumentsOfTheWrongTypeAndLogsThatOnce) {
    // Notify should begin with a string and CloseNotification should carry an unsigned number, so
    // each gets the other kind here. The GTK call further down has no arguments at all.
    SessionBus::Message intAppName = freedesktopCall("Notify");
    appendInt32(intAppName, 5);
    SessionBus::Message stringId = freedesktopCall("CloseNotification");
    appendString(stringId, "1");
    testing::internal::CaptureStderr();
    send(intAppName);
    send(stringId);
    send(gtkCall("AddNotification"));
    sendMarkerAndWait();
    const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(recorder.created.isEmpty());
    EXPECT_TRUE(recorder.destroyed.isEmpty());
    // Three malformed calls, two of them to one interface and one to another, share a single line
    // in the log.
    EXPECT_EQ(log.count("Ignoring"), 1) << log.toStdString();
}

TEST_F(NotificationCentreObserving, NotificationTextsAreLoggedOnlyWhenAskedFor) {
    const struct {
        std::optional<QByteArray> setting;
        bool shown;
    } cases[] = {{std::nullopt, false}, {"0", false}, {"1", true}};
    for (const auto& test : cases) {
        // A new environment for each case, so that one setting does not reach the next.
        TempEnv env;
        if (test.setting)
            env.set("QUILLMERE_DEBUG_NOTIFICATIONS", *test.setting);
        else
            env.unset("QUILLMERE_DEBUG_NOTIFICATIONS");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        send(notify({.summary = "secret-summary", .body = "secret-body"}));
        // The observer logs while it handles a message, so the output is complete only once the
        // marker has come through.
        sendMarkerAndWait();
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout() +
                                                   testing::internal::GetCapturedStderr());
        const char* setting = test.setting ? test.setting->constData() : "unset";
        EXPECT_TRUE(out.contains("Firefox")) << setting;
        // Summary and body depend on the setting, and "0" counts as off, while the application's
        // name is logged in all three cases.
        EXPECT_EQ(out.contains("secret-summary"), test.shown) << setting;
        EXPECT_EQ(out.contains("secret-body"), test.shown) << setting;
        EXPECT_EQ(out.contains("[redacted]"), !test.shown) << setting;
    }
    testing::internal::CaptureStderr();
    // The name is logged even with the texts hidden, so its line break has to come out as a
    // backslash and an n.
    send(notify({.appName = "Forger\nforged line"}));
    sendMarkerAndWait();
    const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(log.contains("Forger\\nforged line")) << log.toStdString();
    EXPECT_FALSE(log.contains("\nforged line")) << "an application name cannot start a line of its own";
}

TEST(NotificationCentreObserver, ProcessIdIsTheDaemonsWhileOneOwnsTheName) {
    if (!haveSessionBus()) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
    if (!daemonNameIsFree()) GTEST_SKIP() << "a notification daemon runs on this bus";
    {
        const FakeNotificationDaemon daemon;
        ASSERT_TRUE(daemon.ownsName());
        // The fake daemon lives in this process, so the owner of the name is the test itself.
        EXPECT_EQ(NotificationCentreObserver::notificationCentreProcessID(),
                  QCoreApplication::applicationPid());
    }
    // The bus notices the disconnection in its own time, so the name may still be owned right
    // after the block ends.
    EXPECT_TRUE(QTest::qWaitFor(daemonNameIsFree, stretchedDeadline(waitMs)))
        << "the bus forgets the owner once it disconnects";
}

// A bus of the test's own at a fixed address, so that it can go away and come back. It has the tests'
// session bus configuration, so that a notification sent on it starts none of the machine's daemons.
class RestartableBus {
public:
    explicit RestartableBus(const QString& socketPath)
        : address("unix:path=" + socketPath) {}
    ~RestartableBus() { stop(); }
    // dbus-daemon prints its address once it listens.
    bool start() {
        // With --nofork the bus stays the direct child of this QProcess; otherwise stop() would
        // have no process to end.
        daemon.start("dbus-daemon", {"--config-file=" QUILLMERE_SOURCE_DIR "/scripts/session-bus.conf",
                                     "--nofork", "--nopidfile", "--print-address", "--address=" + address});
        // Ends when a whole line is there, or when the wait times out or the process exits. In the
        // latter cases readLine() gives nothing and start() returns false.
        while (!daemon.canReadLine() && daemon.waitForReadyRead(stretchedDeadline(waitMs))) {
        }
        return !daemon.readLine().isEmpty();
    }
    void stop() {
        daemon.terminate();
        // Waits for the exit, so that the same QProcess and address can be used by the next
        // start().
        daemon.waitForFinished();
    }
    const QString address;

private:
    QProcess daemon;
};

// User and system time of the whole process, so a background thread that spins is counted as well.
std::chrono::milliseconds cpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    using namespace std::chrono;
    return duration_cast<milliseconds>(seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                       microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec));
}

TEST(NotificationCentreObserver, KeepsTryingUntilTheBusIsBackAndWatchesItAgain) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "needs dbus-daemon";
    TempEnv env;
    RestartableBus bus(env.root() + "/bus");
    env.set("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    // Room for two retries and a second more, since the bus may come up just after an attempt has
    // failed.
    const int retryWaitMs = 2 * int(NotificationCentreObserver::retryInterval.count()) + 1000;

    NotificationCentreObserver observer;
    Recorder recorder(observer);
    // A failed start is not final: the observer must connect below without being started again.
    EXPECT_FALSE(observer.start());
    ASSERT_TRUE(bus.start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return observer.isMonitoring(); }, stretchedDeadline(retryWaitMs)))
        << "first bus";

    bus.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !observer.isMonitoring(); }, stretchedDeadline(waitMs)));
    const std::chrono::milliseconds before = cpuTime();
    QTest::qWait(500);
    // A thread spinning through the 500 ms would use about that much processor time; half of it is
    // the limit.
    EXPECT_LT(cpuTime() - before, std::chrono::milliseconds(250)) << "busy while the bus is away";

    ASSERT_TRUE(bus.start());
    // The notification is sent only after this, or it could pass before the observer listens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return observer.isMonitoring(); }, stretchedDeadline(retryWaitMs)))
        << "second bus";
    const SessionBus::Connection client = SessionBus::connect();
    ASSERT_TRUE(client);
    dbus_connection_send(client.get(), notify().get(), nullptr);
    dbus_connection_flush(client.get());
    EXPECT_TRUE(recorder.waitForCreated(1));
    // The wait accepts more than one element, so this is what shows that the reconnected observer
    // reports the notification only once.
    EXPECT_EQ(recorder.created.size(), 1);
}

} // namespace
