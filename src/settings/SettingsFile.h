#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Raw access to the settings file: capped reads, atomic writes, and moving a bad file aside so
// that nothing the user had is lost when we write over it.
class SettingsFile {
public:
    enum class ReadStatus { ok, missing, unreadable };
    struct ReadResult {
        ReadStatus status;
        QByteArray bytes;
        QString error; // why an unreadable file could not be read
    };

    // Files above this size are not ours to parse; they are moved aside like any undecodable file.
    static constexpr qint64 maxSize = 4 * 1024 * 1024;

    static ReadResult read(const QString& path);
    // Replaces the file atomically; on failure the old file stays as it was and the error's
    // description (one line) is returned.
    static std::optional<QString> write(const QString& path, const QByteArray& bytes);
    // Renames a regular file to "<name>.broken-<timestamp>" and says so, and why, on standard output.
    static void moveAside(const QString& path, const QString& reason);
};
