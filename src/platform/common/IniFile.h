#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// QSettings' INI format, read and written here in one pass: QSettings locks a file beside the one it writes
// and waits on it for good (a FIFO there) or for half a minute (a live holder), and it takes seconds for a
// file of a few hundred thousand keys. What QSettings reads from a file, this reads too, and QSettings
// reads back what this writes.
class IniFile {
public:
    // A value whose bytes are not UTF-8, or that would not read back the same written anew: written back as
    // those bytes while its key holds the value read.
    struct VerbatimValue {
        QByteArray key;
        QByteArray bytes;
        QVariant read;
    };
    // What a rewrite keeps of the bytes read: values by key, and section headers by section.
    struct Verbatim {
        QHash<QString, VerbatimValue> values;
        QHash<QString, QByteArray> sections;
    };
    struct Contents {
        QVariantMap values;
        Verbatim verbatim;
        // False when the reading was stopped: nothing else is then filled in.
        bool complete = false;
    };

    // Every key ("group/key") of the file's bytes, as QSettings reads it. keepReading is asked every few
    // thousand lines; the reading stops when it says no.
    static Contents parse(QByteArrayView data, const std::function<bool()>& keepReading = {});
    // The file's bytes for these values, as QSettings writes them into a new file (nothing for none).
    static QByteArray encode(const QVariantMap& values, const Verbatim& verbatim = {});
};
