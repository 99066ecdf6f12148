/*
 * Checks the autostart entry behind LoginItem: when it counts as enabled, how the program's path
 * is written into it, and what becomes of it when the disk is full. Each test has a configuration
 * folder of its own through TempEnv, so the user's real entry is not touched.
 */
#include "platform/common/LoginItem.h"

#include "common/SmallFileSystem.h"
#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(LoginItem, EnabledByAnAutostartEntryThatIsNotHidden) {
    TempEnv env;
    EXPECT_FALSE(LoginItem::isEnabled()) << "no entry";
    ASSERT_TRUE(QDir().mkpath(env.configHome() + "/autostart"));
    // The last case shows that a file in the right place is not enough; it has to be a desktop
    // entry.
    const std::pair<QByteArray, bool> cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Quillmere\nExec=quillmere\n", true},
        {"[Desktop Entry]\nType=Application\nName=Quillmere\nExec=quillmere\nHidden=true\n", false},
        {"not a desktop entry", false},
    };
    for (const auto& [contents, enabled] : cases) {
        QFile file(env.configHome() + "/autostart/quillmere.desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        // Closing writes out the buffer, so that isEnabled() sees the whole entry.
        file.close();
        EXPECT_EQ(LoginItem::isEnabled(), enabled) << contents.constData();
    }
}

TEST(LoginItem, TheProgramsPathIsWrittenAsOneExecArgumentOrRefused) {
    TempEnv env;
    // Two layers of escaping add up. Quoting for Exec puts a backslash before a quote, dollar,
    // backtick or backslash, and the file's string rules then double every backslash. So a"b is
    // stored with two backslashes before the quote, and a single backslash becomes four. A percent
    // sign is doubled because it would begin a field code.
    const std::pair<QString, QByteArray> cases[] = {
        {"/usr/bin/quillmere", "Exec=\"/usr/bin/quillmere\"\n"},
        {"/opt/50% off/quillmere", "Exec=\"/opt/50%% off/quillmere\"\n"},
        {"/opt/a\"b$c`d/quillmere", "Exec=\"/opt/a\\\\\"b\\\\$c\\\\`d/quillmere\"\n"},
        {"/opt/back\\slash/quillmere", "Exec=\"/opt/back\\\\\\\\slash/quillmere\"\n"},
    };
    for (const auto& [program, exec] : cases) {
        const auto contents = LoginItem::entryContents(program);
        ASSERT_TRUE(contents.has_value()) << program.toStdString();
        EXPECT_TRUE(contents->contains(exec)) << contents->constData();
    }
    EXPECT_EQ(LoginItem::entryContents(QString()), std::nullopt)
        << "a program whose path is not UTF-8 has no path in Qt: no entry that starts nothing";
}

TEST(LoginItem, AFullDiskKeepsTheEntryThatWasThereAndSaysSo) {
    TempEnv env;
    ASSERT_TRUE(QDir().mkpath(env.configHome()));
    const SmallFileSystem disk(env.configHome());
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    // Enabled while there is still room, so that the second attempt has an entry to lose.
    ASSERT_EQ(LoginItem::enable(), std::nullopt);
    QFile entry(env.configHome() + "/autostart/quillmere.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray before = entry.readAll();
    entry.close();
    disk.fill();

    const auto error = LoginItem::enable();
    ASSERT_TRUE(error.has_value()) << "a failed write is no success";
    EXPECT_TRUE(error->endsWith("No space left on device.")) << error->toStdString();
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), before) << "the entry is not emptied";
    EXPECT_TRUE(LoginItem::isEnabled());
}
