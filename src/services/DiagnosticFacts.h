#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>

// What the feedback diagnostics say about this program and machine, gathered on the main thread.
struct DiagnosticFacts {
    QString shortVersion; // empty when the build has none
    QString bundleVersion;
    QString kernelRelease;
    QString hostName;
    int processorCount = 0;
    std::uint64_t memoryBytes = 0;
    QList<QSize> displays; // logical sizes, in screen order

    static DiagnosticFacts current();
};
