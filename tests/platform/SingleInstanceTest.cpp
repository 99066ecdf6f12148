#include "platform/common/SingleInstance.h"

#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "common/SmallFileSystem.h"
#include "common/SpecialFile.h"
#include "common/TempEnv.h"
#include "platform/common/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString name = QStringLiteral("quillmere-test");

bool isPrivate(const QString& folder) {
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 0777) == 0700;
}
QString usePrivateRuntime(TempEnv& env) {
    const QString runtime = env.root() + "/runtime";
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    env.set("XDG_RUNTIME_DIR", runtime.toUtf8());
    return runtime;
}

// What stands where a regular file or a socket belongs; its name as the messages give it, or none when it
// could not be made.
std::optional<QString> place(const QString& path, const QString& kind) {
    if (kind == "FIFO")
        return SpecialFile::make(path, SpecialFile::Kind::fifo) ? std::nullopt : std::optional("a FIFO");
    if (kind == "link to a device") {
        if (SpecialFile::make(path + ".device", SpecialFile::Kind::device)) return std::nullopt;
        QFile::link(path + ".device", path);
        return "a link to a device";
    }
    if (kind == "folder") return QDir().mkpath(path) ? std::optional("a folder") : std::nullopt;
    return SpecialFile::make(path, SpecialFile::Kind::socket) ? std::nullopt : std::optional("a socket");
}
} // namespace

// The instance lock is a regular file: anything else there is never opened (a FIFO would block, a device be
// read without end); the instance runs on without the lock, saying so once, and still answers a later start.
// Anything but a socket at the socket's path is left alone too, said once.
TEST(SingleInstance, AnythingButARegularFileAtTheLockOrASocketAtTheSocketIsLeftAloneAndSaidOnce) {
    for (const bool atLock : {true, false}) {
        for (const QString kind : {"FIFO", "link to a device", "folder", "socket"}) {
            if (!atLock && kind == "socket") continue;
            TempEnv env;
            usePrivateRuntime(env);
            SingleInstance instance(name);
            const QString path =
                atLock ? QString(instance.socketPath()).replace(".socket", ".lock") : instance.socketPath();
            const auto what = place(path, kind);
            if (!what) GTEST_SKIP() << "could not make a " << kind.toStdString();
            const QString before = SpecialFile::kindAt(path);
            const std::string shown = kind.toStdString() + (atLock ? " at the lock" : " at the socket");

            const QStringList log = capturedLog([&] { EXPECT_TRUE(instance.claim()) << shown; });
            ASSERT_EQ(log.size(), 1) << shown << ": " << log.join('\n').toStdString();
            EXPECT_TRUE(log[0].contains(path) && log[0].contains("It is " + *what)) << log[0].toStdString();
            EXPECT_TRUE(log[0].contains(atLock ? "runs on without that lock" : "cannot reach this one"))
                << log[0].toStdString();
            EXPECT_EQ(SpecialFile::kindAt(path), before) << shown;
            QLocalSocket peer;
            peer.connectToServer(instance.socketPath());
            EXPECT_EQ(peer.waitForConnected(stretchedDeadline(1000)), atLock)
                << shown << ": listening only on its own socket";
        }
    }
}

// A lock held by a live process is never waited on, and only a held one counts.
TEST(SingleInstance, ALiveHolderKeepsTheLockWithoutAWait) {
    TempEnv env;
    usePrivateRuntime(env);
    const QString lockPath = SingleInstance(name).socketPath().replace(".socket", ".lock");
    {
        InstanceLock holder(lockPath);
        ASSERT_EQ(holder.take(), InstanceLock::Outcome::held);
        QLockFile older(lockPath);
        EXPECT_FALSE(older.tryLock(0)) << "an older build's lock sees it held";
        SingleInstance next(name);
        EXPECT_FALSE(next.claim());
    }
    EXPECT_FALSE(QFile::exists(lockPath)) << "removed as its holder lets it go";
    SingleInstance next(name);
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, WithoutARuntimeFolderTheLockLivesInAPrivateFolderOfTheUser) {
    TempEnv env;
    env.unset("XDG_RUNTIME_DIR");
    env.set("XDG_CACHE_HOME", (env.root() + "/cache").toUtf8());
    // Made by an earlier run, with loose permissions: made private before use.
    ASSERT_TRUE(QDir().mkpath(env.root() + "/cache"));
    SingleInstance instance(name);
    const QString folder = QFileInfo(instance.socketPath()).path();
    EXPECT_TRUE(folder.startsWith(env.root() + "/cache/")) << folder.toStdString() << ": not a shared folder";
    EXPECT_TRUE(isPrivate(folder));
    ASSERT_TRUE(instance.claim());
    QLocalSocket peer;
    peer.connectToServer(instance.socketPath());
    EXPECT_TRUE(peer.waitForConnected(stretchedDeadline(1000)));

    // A runtime folder that others may enter is not used either.
    const QString loose = env.root() + "/loose-runtime";
    ASSERT_TRUE(QDir().mkpath(loose));
    ::chmod(QFile::encodeName(loose).constData(), 0755);
    env.set("XDG_RUNTIME_DIR", loose.toUtf8());
    EXPECT_FALSE(SingleInstance(name).socketPath().startsWith(loose));

    // Without a home either, there is no folder for it: Qt's root folder for an empty HOME is not one.
    env.set("HOME", "");
    env.unset("XDG_CACHE_HOME");
    SingleInstance homeless(name);
    const QStringList log = capturedLog([&] { EXPECT_TRUE(homeless.claim()); });
    EXPECT_EQ(log.filter("There is no private folder for the instance lock").size(), 1);
    EXPECT_FALSE(homeless.socketPath().startsWith("//")) << homeless.socketPath().toStdString();
}

// The session's runtime folder is named by its bytes: one that is not UTF-8 holds the lock and the socket all
// the same, and is judged private or not as any other.
TEST(SingleInstance, ARuntimeFolderWhoseNameIsNotUtf8IsUsedWhenPrivate) {
    TempEnv env;
    env.set("XDG_CACHE_HOME", (env.root() + "/cache").toUtf8());
    for (const mode_t mode : {0700, 0755}) {
        const QByteArray runtime = QFile::encodeName(env.root()) + "/run\xff" + QByteArray::number(mode, 8);
        ASSERT_EQ(::mkdir(runtime.constData(), mode), 0);
        ::chmod(runtime.constData(), mode);
        env.set("XDG_RUNTIME_DIR", runtime);
        SingleInstance instance(name);
        ASSERT_TRUE(instance.claim());
        const QByteArray socket =
            runtime + "/" + QFile::encodeName(QFileInfo(instance.socketPath()).fileName());
        struct stat status {};
        const bool inRuntime = ::lstat(socket.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
        EXPECT_EQ(inRuntime, mode == 0700) << instance.socketPath().toStdString();
    }
}

TEST(SingleInstance, ALockCountsOnlyWhileItsHolderLivesOrAnswers) {
    TempEnv env;
    const QString runtime = usePrivateRuntime(env);
    const QString lockPath = SingleInstance(name).socketPath().replace(".socket", ".lock");

    // A lock left by a killed instance whose process id now belongs to a live process of the same name:
    // this test's own process, holding nothing.
    {
        QLockFile model(runtime + "/model.lock");
        ASSERT_TRUE(model.tryLock(0));
        QFile written(runtime + "/model.lock");
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        QFile left(lockPath);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(written.readAll());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.claim()) << "nobody answers for that lock";

    // A holder that is alive but does not answer (it is busy, here: this very thread is waiting) keeps it.
    SingleInstance another(name);
    EXPECT_FALSE(another.claim());
}

// Every spelling of one local display is one session, keyed as ":N" always was, so that the lock and socket
// of an instance of an older build are still found.
TEST(SingleInstance, EverySpellingOfALocalDisplayIsOneSession) {
    TempEnv env;
    usePrivateRuntime(env);
    const struct {
        const char* display;
        const char* key;
    } cases[] = {
        {":0", "_0"},
        {":0.0", "_0"},
        {"unix:0", "_0"},
        {"unix:0.1", "_0"},
        {":12.3", "_12"},
        {"host:0.0", "host_0"},
        {"unixhost:0", "unixhost_0"},
        {"", "nodisplay"},
        {"localhost:10", "localhost_10"},
    };
    for (const auto& c : cases) {
        env.set("DISPLAY", c.display);
        const QString socket = SingleInstance(name).socketPath();
        EXPECT_TRUE(socket.endsWith(QStringLiteral("-%1.socket").arg(c.key)))
            << c.display << ": " << socket.toStdString();
    }
}

// A link at the lock's path, to a file elsewhere or to nothing, is never followed: that file keeps its words,
// nothing is made where the link points, and the link outlives the instance. A hard link is not a lock file
// of ours either. Said once, and the instance runs on.
TEST(SingleInstance, ALinkAtTheLockIsNeverFollowedNorRemoved) {
    for (const QString kind : {"link to a file", "dangling link", "hard link"}) {
        TempEnv env;
        usePrivateRuntime(env);
        const QString elsewhere = env.root() + "/theirs";
        const QString nowhere = env.root() + "/nothing";
        {
            QFile theirs(elsewhere);
            ASSERT_TRUE(theirs.open(QIODevice::WriteOnly) && theirs.write("their words\n") > 0);
        }
        const QString lockPath = SingleInstance(name).socketPath().replace(".socket", ".lock");
        const QByteArray lockName = QFile::encodeName(lockPath);
        if (kind == "hard link")
            ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), lockName.constData()), 0);
        else
            ASSERT_TRUE(QFile::link(kind == "dangling link" ? nowhere : elsewhere, lockPath));
        {
            SingleInstance instance(name);
            const QStringList log = capturedLog([&] { EXPECT_TRUE(instance.claim()); });
            ASSERT_EQ(log.size(), 1) << kind.toStdString() << ": " << log.join('\n').toStdString();
            EXPECT_TRUE(log[0].contains(lockPath)) << log[0].toStdString();
            EXPECT_TRUE(log[0].contains(kind == "hard link" ? "It is a hard link to a file elsewhere"
                                                            : "It is a link, not a regular file"))
                << log[0].toStdString();
        }
        QFile theirs(elsewhere);
        ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
        EXPECT_EQ(theirs.readAll(), "their words\n") << kind.toStdString();
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << kind.toStdString();
        struct stat entry {};
        EXPECT_EQ(::lstat(lockName.constData(), &entry), 0) << kind.toStdString() << ": the link is left";
    }

    // A link put in the lock file's place while it is held is left there as the lock is let go.
    TempEnv env;
    const QString runtime = usePrivateRuntime(env);
    const QString lockPath = SingleInstance(name).socketPath().replace(".socket", ".lock");
    {
        InstanceLock lock(lockPath);
        ASSERT_EQ(lock.take(), InstanceLock::Outcome::held);
        ASSERT_TRUE(QFile::remove(lockPath));
        ASSERT_TRUE(QFile::link(runtime + "/nothing", lockPath));
    }
    EXPECT_TRUE(QFileInfo(lockPath).isSymLink());
}

// A full runtime folder takes the lock file but not its words: the lock is refused with the system's reason,
// and the file it made goes with it.
TEST(SingleInstance, ALockAFullDiskCannotHoldLeavesNoFile) {
    TempEnv env;
    const QString runtime = usePrivateRuntime(env);
    const SmallFileSystem disk(runtime);
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    disk.fill();
    InstanceLock lock(runtime + "/quillmere.lock");
    EXPECT_EQ(lock.take(), InstanceLock::Outcome::refused);
    EXPECT_EQ(lock.refusal(), "No space left on device.");
    EXPECT_EQ(QDir(runtime).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString(),
              "filler");
}
