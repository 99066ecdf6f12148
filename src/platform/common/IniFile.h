#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <variant>

// QSettings' INI format without QSettings' lock: it locks a file beside the one it writes and waits on it
// for good (a FIFO there) or for half a minute (a live holder). Reading takes no lock; a write is made by
// QSettings in a folder of its own that nobody else can have entered, and only the bytes leave it.
class IniFile {
public:
    // Every key ("group/key") of the file, as QSettings reads it; the caller has checked that it is a
    // regular file of a size worth reading.
    static QVariantMap read(const QString& path);
    // The file's bytes for these values, made in a private folder beside `path` (removed again), or why not.
    static std::variant<QByteArray, QString> encode(const QVariantMap& values, const QString& path);
};
