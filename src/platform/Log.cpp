/*
 * Builds log entries and writes them to standard error, and writes plain lines to standard output.
 * The level methods differ only in the word they pass to write(), and nothing is filtered by
 * level. The whole line is built first and handed over in one fwrite.
 */
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

Log::Log(QString subsystem, QString category)
    : subsystem(std::move(subsystem))
    , category(std::move(category)) {}

QString Log::appSubsystem() {
    const QString domain = QCoreApplication::organizationDomain();
    return domain.isEmpty() ? QStringLiteral("com.quillmere.app") : domain;
}

void Log::info(const QString& message) const {
    write("info", message);
}
void Log::error(const QString& message) const {
    write("error", message);
}
void Log::debug(const QString& message) const {
    write("debug", message);
}

void Log::write(const char* level, const QString& message) const {
    // The five values go in through a single arg() call, so a "%1" inside the message stays as it
    // is; chained calls would substitute into it.
    const QByteArray line = QStringLiteral("%1 [%2:%3] %4: %5\n")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), subsystem,
                                     category, QLatin1String(level), message)
                                .toUtf8();
    std::fwrite(line.constData(), 1, line.size(), stderr);
}

void printLine(const QString& line, bool flush) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    if (flush) flushOutput();
}

void flushOutput() {
    std::fflush(stdout);
}

void printUtf8Line(const QByteArray& line) {
    std::fwrite(line.constData(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}
