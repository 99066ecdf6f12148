#pragma once

#include <QByteArray>
#include <QString>

class QLoggingCategory;

// Structured log with a subsystem and a category: one Qt logging category per pair, named
// "<subsystem>.<category>" (com.quillmere.app.ShortcutManager), written to standard error. Warnings and
// errors are always shown; info and debug lines, and the diagnostic prints on standard output that
// belong to the category (print()), only with --verbose or when QT_LOGGING_RULES turns them on.
class Log {
public:
    Log(QString subsystem, QString category);

    // The main program's identifier, used as the subsystem of most categories.
    static QString appSubsystem();

    void debug(const QString& message) const;
    void info(const QString& message) const;
    void warning(const QString& message) const;
    void error(const QString& message) const;

    // A diagnostic line on standard output, shown when this category's debug lines are.
    void print(const QString& line, bool flush = true) const;
    // The same for a line that is already UTF-8, without flushing.
    void printUtf8(const QByteArray& line) const;
    bool printsShown() const;

    const QLoggingCategory& loggingCategory() const { return *category; }

    // --verbose: every category of ours shows its info and debug lines; QT_LOGGING_RULES still wins.
    static void setVerbose(bool verbose);

private:
    const QLoggingCategory* category;
};

// A line the user acts on (a settings file moved aside, no tray), always on standard output, flushed at
// once so that watchers see it in order, unless the caller prints a run of lines and flushes once at its
// end (flushOutput).
void printLine(const QString& line, bool flush = true);
void flushOutput();
// The same for a line that is already UTF-8, without flushing.
void printUtf8Line(const QByteArray& line);
