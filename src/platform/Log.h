#pragma once

#include <QString>

// Structured log with a subsystem and a category, written to standard error.
// Diagnostic "DEBUG:" lines are not log entries: they go to standard output through printLine().
class Log {
public:
    Log(QString subsystem, QString category);

    // The main program's identifier, used as the subsystem of most categories.
    static QString appSubsystem();

    void info(const QString& message) const;
    void error(const QString& message) const;
    void debug(const QString& message) const;

private:
    void write(const char* level, const QString& message) const;
    QString subsystem;
    QString category;
};

// One line on standard output, flushed at once so that watchers see it in order, unless the caller
// prints a run of lines and flushes once at its end (flushOutput).
void printLine(const QString& line, bool flush = true);
void flushOutput();
// The same for a line that is already UTF-8, without flushing.
void printUtf8Line(const QByteArray& line);
