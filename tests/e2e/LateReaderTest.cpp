#include "e2e/E2eFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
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

// The session's accessibility bus, as the test's own connection to it.
QDBusConnection accessibilityBus() {
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetAddress")));
    return QDBusConnection::connectToBus(address.value(), QStringLiteral("late-reader-test"));
}

// Ends the registry the way it goes when it dies, and waits until it is gone from the bus; a reader's next
// question starts it again.
bool endRegistry() {
    const QDBusConnection bus = accessibilityBus();
    const QDBusReply<uint> process = bus.interface()->servicePid(registryName);
    if (!process.isValid() || ::kill(pid_t(process.value()), SIGTERM) != 0) return false;
    return X11Probe::waitFor([&] { return !bus.interface()->isServiceRegistered(registryName).value(); },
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
