#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The real program, started as a person would from a terminal, in the caller's environment.
class QuillmereProcess {
public:
    ~QuillmereProcess();
    bool start(const QStringList& arguments = {});
    // Sends a signal and waits; the exit code, or -1 when it did not exit normally.
    int stop(int signalNumber);
    bool running() const { return process.state() == QProcess::Running; }
    // Everything printed on standard output so far.
    QString output();

private:
    QProcess process;
    QString printed;
};
