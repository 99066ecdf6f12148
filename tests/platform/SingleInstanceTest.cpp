#include "platform/common/SingleInstance.h"

#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString name = QStringLiteral("quillmere-test");

bool isPrivate(const QString& folder) {
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 0777) == 0700;
}
} // namespace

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
    EXPECT_TRUE(peer.waitForConnected(1000));

    // A runtime folder that others may enter is not used either.
    const QString loose = env.root() + "/loose-runtime";
    ASSERT_TRUE(QDir().mkpath(loose));
    ::chmod(QFile::encodeName(loose).constData(), 0755);
    env.set("XDG_RUNTIME_DIR", loose.toUtf8());
    EXPECT_FALSE(SingleInstance(name).socketPath().startsWith(loose));
}

TEST(SingleInstance, ALockCountsOnlyWhileItsHolderLivesOrAnswers) {
    TempEnv env;
    const QString runtime = env.root() + "/runtime";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    env.set("XDG_RUNTIME_DIR", runtime.toUtf8());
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
