#include "e2e/QuillmereProcess.h"

#include "common/EventLoopWait.h"

#include <QProcessEnvironment>
#include <csignal>

QuillmereProcess::~QuillmereProcess() {
    if (running()) stop(SIGKILL);
}

bool QuillmereProcess::start(const QStringList& arguments, bool verbose) {
    // What the last run wrote is taken in first, so that none of it counts as this run's.
    writtenBefore += errors();
    written.clear();
    printed.clear();
    signalled = false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With a display the program runs on it; without one it still has to start.
    if (environment.contains("DISPLAY")) environment.remove("QT_QPA_PLATFORM");
    if (!userPlatform.isEmpty()) environment.insert("QT_QPA_PLATFORM", userPlatform);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLMERE_BINARY),
                  verbose ? arguments + QStringList{QStringLiteral("--verbose")} : arguments);
    return process.waitForStarted(stretchedDeadline(5000));
}

int QuillmereProcess::stop(int signalNumber, int quietMs) {
    // Never kill(0): that would signal our own process group.
    if (process.processId() <= 0) return -1;
    signalled = true;
    ::kill(pid_t(process.processId()), signalNumber);
    // The event loop runs meanwhile, so that servers of the test answer what the program sends as it quits.
    if (!waitUntil([this] { return process.state() == QProcess::NotRunning; }, quietMs) ||
        process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

int QuillmereProcess::waitForExit(int quietMs) {
    if (!process.waitForFinished(stretchedDeadline(quietMs)) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool QuillmereProcess::crashed() const {
    return !signalled && process.state() == QProcess::NotRunning &&
           process.exitStatus() == QProcess::CrashExit;
}

void QuillmereProcess::collect() {
    // Before the first start there is nothing to read.
    if (!process.isOpen()) return;
    // The event loop fetches what the program writes only while it runs, and a test may not have run it
    // since the program wrote; this takes in what the pipes hold now.
    while (process.waitForReadyRead(0)) {
    }
    written += QString::fromUtf8(process.readAllStandardError());
    printed += QString::fromUtf8(process.readAllStandardOutput());
}

QString QuillmereProcess::errors() {
    collect();
    return written;
}

QString QuillmereProcess::output() {
    collect();
    return printed;
}

QString QuillmereProcess::errorsOfEveryRun() {
    return writtenBefore + errors();
}
