/*
 * Runs a headless Weston as a child process, with or without an X server inside it. start()
 * launches it with its own socket name and log, then polls until it can be reached: by the display
 * number read from the log, or by the socket file in the runtime folder. Both waits also end when
 * the process exits, so an early death is reported without sitting out the 15 seconds.
 */
#include "e2e/HeadlessWeston.h"

#include "common/EventLoopWait.h"
#include "e2e/X11Probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

HeadlessWeston::~HeadlessWeston() {
    if (weston.state() == QProcess::NotRunning) return;
    weston.terminate();
    // SIGTERM gives Weston the chance to shut down by itself; the wait after kill() reaps it
    // before the QProcess member is destroyed.
    if (!weston.waitForFinished(stretchedDeadline(5000))) {
        weston.kill();
        weston.waitForFinished();
    }
}

bool HeadlessWeston::start(const QString& runtimeFolder, XWayland xwayland) {
    // The process id keeps test programs running side by side apart: process 4321 gets
    // quillmere-test-4321 and a log named after it.
    socket = "quillmere-test-" + QByteArray::number(QCoreApplication::applicationPid());
    logPath = runtimeFolder + "/" + QString::fromLatin1(socket) + ".log";
    // Weston adds to a log that is there; the display it announces must be this run's.
    QFile::remove(logPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    // Not a client of another compositor: its own outputs, in memory.
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("DISPLAY");
    weston.setProcessEnvironment(environment);
    // Merged, so that readAll() below also returns what Weston wrote to standard error.
    weston.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{"--backend=headless-backend.so", "--idle-time=0",
                          "--socket=" + QString::fromLatin1(socket), "--log=" + logPath};
    if (xwayland == XWayland::with) arguments << "--xwayland";
    weston.start("weston", arguments);
    if (!weston.waitForStarted(stretchedDeadline(5000))) {
        why = "weston is not installed";
        return false;
    }
    const bool served = xwayland == XWayland::with ? waitForXDisplay() : waitForSocket(runtimeFolder);
    if (served) return true;
    QFile file(logPath);
    const QString log = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    why = (xwayland == XWayland::with ? "weston did not announce an X display: "
                                      : "weston did not open its socket: ") +
          log.right(2000) + QString::fromLocal8Bit(weston.readAll().right(2000));
    return false;
}

// Weston chooses the X display number itself and says which in its log.
bool HeadlessWeston::waitForXDisplay() {
    static const QRegularExpression announced(QStringLiteral("xserver listening on display (:\\d+)"));
    X11Probe::waitFor(
        [&] {
            // Opened afresh on each poll, as the log may not exist yet. A line ending in "display
            // :1" yields ":1".
            QFile file(logPath);
            if (file.open(QIODevice::ReadOnly)) {
                const QRegularExpressionMatch match = announced.match(QString::fromUtf8(file.readAll()));
                if (match.hasMatch()) display = match.captured(1).toLatin1();
            }
            return !display.isEmpty() || weston.state() == QProcess::NotRunning;
        },
        15000);
    return !display.isEmpty();
}

bool HeadlessWeston::waitForSocket(const QString& runtimeFolder) {
    const QString path = runtimeFolder + "/" + QString::fromLatin1(socket);
    X11Probe::waitFor([&] { return QFile::exists(path) || weston.state() == QProcess::NotRunning; }, 15000);
    // A socket file can outlast a Weston that died, so the process must be running too.
    return weston.state() == QProcess::Running && QFile::exists(path);
}
