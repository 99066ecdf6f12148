#pragma once

#include <QString>

// A 64 KiB tmpfs mounted over a folder for one test, to fill up like a full disk. Mounting needs root or
// CAP_SYS_ADMIN; without it, mounted is false and why says so.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Takes every free block.
    void fill() const;
    // Gives back what fill took.
    void makeRoom() const;

    QString folder;
    bool mounted = false;
    QString why;
};
