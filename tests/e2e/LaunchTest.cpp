/*
 * Starts the real program, lets it launch, ends it with a signal, and judges the run by the files
 * on disk. Between them the tests cover a first start without settings, a start on a settings file
 * that cannot be read, and a start on full disks. Each prepares the folders before start() and
 * waits for a sign that the launch got far enough. The final checks come after stop(), because
 * quitting writes to the disk too.
 */
#include "common/SmallFileSystem.h"
#include "e2e/E2eFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

namespace {
class Launch : public E2eFixture {
protected:
    QString settingsPath() const { return stored.path(); }
    // A file that cannot be opened reads as empty bytes, so missing settings fail the contains()
    // checks below.
    QByteArray settingsBytes() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList brokenCopies() const { return QDir(env.configHome()).entryList({"*.broken-*"}); }
};
} // namespace

TEST_F(Launch, FirstStartCreatesTheSettingsAndQuitsCleanlyOnSignals) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        // The second round must not find the file saved by the first, or waiting for it to appear
        // would prove nothing.
        QFile::remove(settingsPath());
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(X11Probe::waitFor([&] { return QFile::exists(settingsPath()); }));
        EXPECT_TRUE(quillmere.running()) << "it stays in the background";
        // Removed while the program runs, so that what is read after stop() was written by the
        // quit and not by the start.
        QFile::remove(settingsPath());
        // stop() gives -1 for a process the signal killed outright, so 0 means the program caught
        // the signal and exited by itself.
        EXPECT_EQ(quillmere.stop(signalNumber), 0);
        const QByteArray saved = settingsBytes();
        EXPECT_TRUE(saved.contains("<key>clearAppIconsShortcut</key>")) << "quitting saves the settings";
        EXPECT_TRUE(saved.contains("<key>lastAppliedCursorSizeFactor</key>"));
    }
}

TEST_F(Launch, ABrokenSettingsFileIsKeptAsideAndDefaultsTakeOver) {
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Broken in two ways: dict and plist are never closed, and the diameter is a string where
        // a saved file holds an integer.
        file.write("<plist><dict><key>spotlightDiameter</key><string>big</string>");
    }
    ASSERT_TRUE(quillmere.start());
    X11Probe::waitFor([&] { return !brokenCopies().isEmpty(); });
    EXPECT_TRUE(quillmere.running());
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    EXPECT_TRUE(quillmere.output().contains("Moved the unreadable settings file aside"))
        << quillmere.output().toStdString();
    EXPECT_EQ(brokenCopies().size(), 1);
    // The default 300 has replaced "big" in the file written anew.
    EXPECT_TRUE(settingsBytes().contains("<key>spotlightDiameter</key>\n\t<integer>300</integer>"));
}

// A start where the runtime folder and the settings folder are both full: the lock and its socket, and
// any file begun for the settings, go with a normal quit.
TEST_F(Launch, AStartOnAFullDiskLeavesNothingOfItsRunAfterTheQuit) {
    const QString runtime = env.root() + "/full-runtime";
    QDir().mkpath(runtime);
    const SmallFileSystem runtimeDisk(runtime);
    if (!runtimeDisk.mounted) GTEST_SKIP() << runtimeDisk.why.toStdString();
    const SmallFileSystem settingsDisk(env.configHome());
    // Set after the mount, because a mounted file system shows the mode of its own root, not that
    // of the folder beneath it.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.set("XDG_RUNTIME_DIR", runtime.toUtf8());
    runtimeDisk.fill();
    settingsDisk.fill();
    // Every file and socket under the folder.
    const auto left = [](const QString& folder) {
        QStringList files;
        // QDir::System is what lists sockets, and QDir::Hidden adds names that start with a dot.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        return files.join(' ').toStdString();
    };

    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(printed("DEBUG: appSetupComplete")) << quillmere.errors().toStdString();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    // An exact match: the file that fills the disk is the only one allowed to remain.
    EXPECT_EQ(left(runtime), "filler") << quillmere.errors().toStdString();
    EXPECT_EQ(left(env.configHome()), "filler") << quillmere.output().toStdString();
}
