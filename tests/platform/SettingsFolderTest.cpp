/*
 * Checks where settings are kept and how that folder is made. SettingsFolder::path() picks the
 * folder from XDG_CONFIG_HOME or HOME, fileURL() adds a file name to it, and make() creates a
 * folder with its missing parents, returning nothing on success or a sentence with the system's
 * reason. Each test works in a temporary environment, which it alters step by step.
 */
#include "platform/common/SettingsFolder.h"

#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(SettingsFolder, FollowsXdgConfigHomeThenHome) {
    TempEnv env;
    EXPECT_EQ(SettingsFolder::fileURL("Quillmere.plist"), env.configHome() + "/Quillmere.plist");

    env.set("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(SettingsFolder::path(), env.root() + "/.config") << "a relative XDG_CONFIG_HOME is ignored";

    env.unset("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFolder::path(), env.root() + "/.config");

    // With neither variable there is no folder at all, and callers must handle the missing path.
    env.unset("HOME");
    EXPECT_EQ(SettingsFolder::path(), std::nullopt);
    EXPECT_EQ(SettingsFolder::fileURL("Quillmere.plist"), std::nullopt);
}

// A home or settings folder whose name is not UTF-8 is used as it is, not as another folder whose name has
// U+FFFD in place of those bytes.
TEST(SettingsFolder, AFolderNameThatIsNotUtf8IsUsedAsItIs) {
    TempEnv env;
    env.unset("XDG_CONFIG_HOME");
    // The bytes 0xFF and 0xFE never occur in UTF-8, so a plain decoding to QString would lose
    // them.
    const QByteArray home = QFile::encodeName(env.root()) + "/home-\xff\xfe";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    env.set("HOME", home);
    // Asks the system with the raw bytes, so that Qt's own conversion of names cannot hide a
    // mistake.
    const auto isFolder = [](const QByteArray& path) {
        struct stat status {};
        return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    auto folder = SettingsFolder::path();
    ASSERT_TRUE(folder);
    EXPECT_EQ(SettingsFolder::make(*folder + "/Quillmere"), std::nullopt);
    EXPECT_TRUE(isFolder(home + "/.config/Quillmere"));

    // Likewise a settings folder below it that is still to be made.
    env.set("XDG_CONFIG_HOME", home + "/settings/here");
    folder = SettingsFolder::path();
    ASSERT_TRUE(folder);
    EXPECT_EQ(SettingsFolder::make(*folder), std::nullopt);
    EXPECT_TRUE(isFolder(home + "/settings/here"));
    // Replacing each bad byte would have made this other folder.
    EXPECT_FALSE(QFileInfo::exists(env.root() + QString::fromUtf8("/home-\uFFFD\uFFFD")));
}

TEST(SettingsFolder, AFolderThatCannotBeMadeSaysTheSystemsReason) {
    TempEnv env;
    const QString file = env.root() + "/file";
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    // The file stands in turn as the parent, as the folder itself and as a parent further up; the
    // reason is the same each time.
    EXPECT_EQ(SettingsFolder::make(file + "/Quillmere"), "Its folder cannot be made: Not a directory.");
    EXPECT_EQ(SettingsFolder::make(file), "Its folder cannot be made: Not a directory.");
    EXPECT_EQ(SettingsFolder::make(file + "/a/b"), "Its folder cannot be made: Not a directory.");
    // A folder nothing may be made in: by its permissions, or for the superuser, a read-only file system.
    const QString locked = env.root() + "/locked";
    const QByteArray lockedName = QFile::encodeName(locked);
    ASSERT_TRUE(QDir().mkpath(locked));
    // Permission bits do not stop the superuser from writing, so that case needs a file system
    // that refuses writes.
    const bool superuser = ::geteuid() == 0;
    if (superuser && ::mount("tmpfs", lockedName.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "the superuser cannot mount a read-only file system here";
    if (!superuser) ::chmod(lockedName.constData(), 0500);
    EXPECT_EQ(SettingsFolder::make(locked + "/config/Quillmere"),
              QStringLiteral("Its folder cannot be made: %1.")
                  .arg(superuser ? "Read-only file system" : "Permission denied"));
    // Undone at the end, so that the folder can be written to and removed again; MNT_DETACH
    // unmounts even if something still uses it.
    if (superuser)
        ::umount2(lockedName.constData(), MNT_DETACH);
    else
        ::chmod(lockedName.constData(), 0700);
}
