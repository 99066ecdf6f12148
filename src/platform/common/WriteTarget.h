#pragma once

#include <QString>
#include <optional>

// The one rule for every path Quillmere writes, locks or listens on: a file is written only where there is
// nothing yet or a regular file, a link followed; a socket is made only where there is nothing yet or a
// socket. Anything else there (a FIFO, a device, a folder) is never opened, written through or replaced: a
// rename over it would put our bytes in place of, say, a system device, and opening a FIFO waits for good.
class WriteTarget {
public:
    enum class Kind { file, socket };
    // Why the path must not be used for that kind (one sentence), or none when it may be.
    static std::optional<QString> refusal(const QString& path, Kind kind = Kind::file);
};
