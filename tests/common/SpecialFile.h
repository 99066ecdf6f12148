#pragma once

#include <QString>
#include <optional>

// Files that are not regular, made for one test in its own temporary folder: a FIFO, a character device
// node of the test's own making (the null device's numbers; never a real system device), or the node of a
// socket nobody listens on.
namespace SpecialFile {
enum class Kind { fifo, device, socket };
// Why it could not be made (a device node needs root), or none.
std::optional<QString> make(const QString& path, Kind kind);
// What is at the path, a link not followed: "fifo", "device", "socket", "link", "file", "folder" or
// "missing".
QString kindAt(const QString& path);
// "fifo", "device" or "socket".
QString name(Kind kind);
} // namespace SpecialFile
