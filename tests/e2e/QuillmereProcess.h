#pragma once

#include "common/EventLoopWait.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The real program, started as a person would from a terminal, in the caller's environment.
class QuillmereProcess {
public:
    ~QuillmereProcess();
    // With verbose (the default) the program gets --verbose, so the diagnostic lines are printed too.
    bool start(const QStringList& arguments = {}, bool verbose = true);
    // Sends a signal and waits for the exit; the exit code, or -1 when it did not exit normally by then.
    // The wait is what a quiet machine needs, stretched for a loaded one (stretchedDeadline): how soon the
    // program ends is measured by a benchmark, not here.
    int stop(int signalNumber, int quietMs = 5000);
    // The exit code once the program ends by itself, or -1 when it is still running after the wait
    // (stretched as for stop).
    int waitForExit(int quietMs = 5000);
    bool running() const { return process.state() == QProcess::Running; }
    qint64 processId() const { return process.processId(); }
    // Ended by a signal it was not sent by stop(): a crash.
    bool crashed() const;
    // Everything printed on standard output so far.
    QString output();
    // Everything written to standard error so far.
    QString errors();
    // Everything written to standard error by every run so far.
    QString errorsOfEveryRun();

    // A Qt platform the user chose in QT_QPA_PLATFORM; empty for none.
    QString userPlatform;

private:
    void collect();

    QProcess process;
    QString printed;
    QString written;
    QString writtenBefore;
    bool signalled = false;
};
