#pragma once

#include <QString>

// The private folders ".<name>-XXXXXX" that earlier versions made beside a file to write it, which a run
// killed during a write left behind.
class ConfScratch {
public:
    // Removes those beside `path` that Quillmere could have made: folders, not links, of this user with
    // mode 0700, holding only regular files whose names start with the file's name; and the temporary files
    // of today's writes (AtomicFile::removeLeftovers).
    static void removeLeftovers(const QString& path);
};
