/*
 * Mounts a tiny tmpfs over a folder and detaches it in the destructor. fill and makeRoom share one
 * file, filler, so making room leaves the test's own files alone.
 */
#include "common/SmallFileSystem.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

SmallFileSystem::SmallFileSystem(const QString& folder)
    : folder(folder) {
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0)
        mounted = true;
    else
        why = QStringLiteral("cannot mount a tmpfs here (%1); it needs root or CAP_SYS_ADMIN")
                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH takes the mount away even while a file in it is open, when a plain unmount would
    // fail as busy.
    if (mounted) ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

// Call this only when mounted is true, as it writes until the file system under folder takes no
// more.
void SmallFileSystem::fill() const {
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly)) return;
    const QByteArray block(1024, 'x');
    // The flush after each block makes a lack of space show here; a write alone may only reach
    // QFile's buffer.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

void SmallFileSystem::makeRoom() const {
    QFile::remove(folder + "/filler");
}
