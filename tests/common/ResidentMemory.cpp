/*
 * Reads the process's own memory figures afresh from Linux's /proc on each call.
 */
#include "common/ResidentMemory.h"

#include <QByteArray>
#include <QFile>

namespace {
// A figure of /proc/self/status given in kB ("VmRSS:"), in MiB.
double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // For a line such as "VmRSS: 20480 kB", what follows the field name is trimmed and cut at the
    // space, leaving 20480, which gives 20 MiB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}
} // namespace

double residentMiB() {
    return statusMiB("VmRSS:");
}

double peakResidentMiB() {
    return statusMiB("VmHWM:");
}
