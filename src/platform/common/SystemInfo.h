#pragma once

#include <QString>
#include <cstdint>

// Facts about this machine, as a person would read them off the system.
class SystemInfo {
public:
    // The kernel release, as `uname -r` prints it.
    static QString kernelRelease();
    static QString hostName();
    static int processorCount();
    static std::uint64_t physicalMemoryBytes();
};
