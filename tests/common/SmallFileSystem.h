#pragma once

#include <QString>

// A file system of 64 KiB of its own, mounted over a folder for as long as the object lives; filled, it
// makes every write there fail as a full disk does while reading still works.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Takes every free block.
    void fill() const;

    QString folder;
    bool mounted = false;
    // Why it could not be mounted (it needs root or CAP_SYS_ADMIN).
    QString why;
};
