/*
 * Asks the system for each fact anew, with a fallback where a query can fail.
 */
#include "platform/common/SystemInfo.h"

#include <QSysInfo>
#include <sys/utsname.h>
#include <unistd.h>

QString SystemInfo::kernelRelease() {
    struct utsname names {};
    return uname(&names) == 0 ? QString::fromLocal8Bit(names.release) : QSysInfo::kernelVersion();
}

QString SystemInfo::hostName() {
    return QSysInfo::machineHostName();
}

int SystemInfo::processorCount() {
    // Counts configured processors, including any that are offline.
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<int>(count) : 1;
}

std::uint64_t SystemInfo::physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying: 4194304 pages of 4096 bytes give 17179869184. Zero means
    // unknown.
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
}
