#pragma once

#include <QString>

// A lock file held through an advisory lock on an open descriptor: the system lets it go when its holder
// dies, so a file left by a killed holder never counts, and nothing ever waits on it. Written as QLockFile
// writes its files (process id, program, host), whose advisory lock it honours, so that an older build sees
// it as held. The path goes through WriteTarget first: a FIFO or a device there is never opened. A link there
// is never followed, and only a regular file of the user's with no other link is written.
class InstanceLock {
public:
    enum class Outcome { held, heldElsewhere, refused };

    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome take();
    // Why the last take() was refused (one sentence).
    const QString& refusal() const { return why; }

private:
    Outcome refuse(QString reason, bool removeFile = false);
    void release();
    // made says whether the file was made by this open.
    int openFile(bool& made) const;

    QString path;
    QString why;
    int descriptor = -1;
};
