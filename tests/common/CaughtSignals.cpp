/*
 * Looks up one signal in a process's caught-signals mask.
 */
#include "common/CaughtSignals.h"

#include <QByteArray>
#include <QFile>
#include <QString>

bool catchesSignal(qint64 processId, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly)) return false;
    // The mask is hexadecimal with signal n at bit n - 1, so SIGTERM, 15, is bit 14.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    return false;
}
