#include "platform/common/SettingsFolder.h"

#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(SettingsFolder, FollowsXdgConfigHomeThenHome) {
    TempEnv env;
    EXPECT_EQ(SettingsFolder::fileURL("Quillmere.plist"), env.configHome() + "/Quillmere.plist");

    env.set("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(SettingsFolder::path(), env.root() + "/.config") << "a relative XDG_CONFIG_HOME is ignored";

    env.unset("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFolder::path(), env.root() + "/.config");

    env.unset("HOME");
    EXPECT_EQ(SettingsFolder::path(), std::nullopt);
    EXPECT_EQ(SettingsFolder::fileURL("Quillmere.plist"), std::nullopt);
}

// A home or settings folder whose name is not UTF-8 is used as it is, not as another folder whose name has
// U+FFFD in place of those bytes.
TEST(SettingsFolder, AFolderNameThatIsNotUtf8IsUsedAsItIs) {
    TempEnv env;
    env.unset("XDG_CONFIG_HOME");
    const QByteArray home = QFile::encodeName(env.root()) + "/home-\xff\xfe";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    env.set("HOME", home);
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
    EXPECT_FALSE(QFileInfo::exists(env.root() + QString::fromUtf8("/home-\uFFFD\uFFFD")));
}

TEST(SettingsFolder, AFolderThatCannotBeMadeSaysTheSystemsReason) {
    TempEnv env;
    const QString file = env.root() + "/file";
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    EXPECT_EQ(SettingsFolder::make(file + "/Quillmere"), "Its folder cannot be made: Not a directory.");
    EXPECT_EQ(SettingsFolder::make(file), "Its folder cannot be made: Not a directory.");
    EXPECT_EQ(SettingsFolder::make(file + "/a/b"), "Its folder cannot be made: Not a directory.");
    // The superuser may write anywhere.
    if (::geteuid() == 0) return;
    const QString readOnly = env.root() + "/read-only";
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ::chmod(QFile::encodeName(readOnly).constData(), 0500);
    EXPECT_EQ(SettingsFolder::make(readOnly + "/config/Quillmere"),
              "Its folder cannot be made: Permission denied.");
    ::chmod(QFile::encodeName(readOnly).constData(), 0700);
}
