#pragma once

#include <QString>
#include <optional>

// The one rule for every file Quillmere writes: it writes only where there is nothing yet or a regular file,
// a link followed. A path that is, or links to, a FIFO, a device or a folder is never written through or
// replaced: a rename over it would put our bytes in place of, say, a system device.
class WriteTarget {
public:
    // Why the file at the path must not be written (one sentence), or none when it may be.
    static std::optional<QString> refusal(const QString& path);
};
