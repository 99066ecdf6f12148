#include "e2e/HeadlessWeston.h"

#include "e2e/X11Probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

HeadlessWeston::~HeadlessWeston() {
    if (weston.state() == QProcess::NotRunning) return;
    weston.terminate();
    if (!weston.waitForFinished(5000)) {
        weston.kill();
        weston.waitForFinished();
    }
}

bool HeadlessWeston::start(const QString& runtimeFolder) {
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
    weston.setProcessChannelMode(QProcess::MergedChannels);
    weston.start("weston", {"--backend=headless-backend.so", "--xwayland", "--idle-time=0",
                            "--socket=" + QString::fromLatin1(socket), "--log=" + logPath});
    if (!weston.waitForStarted(5000)) {
        why = "weston is not installed";
        return false;
    }
    // Weston chooses the X display number itself and says which in its log.
    static const QRegularExpression announced(QStringLiteral("xserver listening on display (:\\d+)"));
    QString log;
    X11Probe::waitFor(
        [&] {
            QFile file(logPath);
            if (file.open(QIODevice::ReadOnly)) log = QString::fromUtf8(file.readAll());
            const QRegularExpressionMatch match = announced.match(log);
            if (match.hasMatch()) display = match.captured(1).toLatin1();
            return !display.isEmpty() || weston.state() == QProcess::NotRunning;
        },
        15000);
    if (!display.isEmpty()) return true;
    why = "weston did not announce an X display: " + log.right(2000) +
          QString::fromLocal8Bit(weston.readAll().right(2000));
    return false;
}
