#include "platform/common/UserDefaults.h"

#include "common/CapturedLog.h"
#include "common/SmallFileSystem.h"
#include "common/SpecialFile.h"
#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// QSettings locks a file beside the one it writes and waits on it: for good on a FIFO, half a minute on a
// live holder's lock. The store writes without that lock, in QSettings' own format: what it stored reads
// back with its types, and QSettings reads the file as before.
TEST(UserDefaults, WritesInQSettingsFormatWithoutWaitingOnItsLock) {
    TempEnv env;
    const QString conf = env.configHome() + "/Quillmere/Quillmere.conf";
    ASSERT_TRUE(
        writeFile(conf, "[General]\nanalytics\\anonymousUserID=kept\n\n[updates]\nfeedURL=http://x/\n"));
    ASSERT_FALSE(SpecialFile::make(conf + ".lock", SpecialFile::Kind::fifo));
    UserDefaults::setValue("dates", QByteArray("\x00\x01", 2));
    EXPECT_EQ(SpecialFile::kindAt(conf + ".lock"), "fifo") << "never opened, never replaced";
    QFile::remove(conf + ".lock");
    QLockFile held(conf + ".lock");
    ASSERT_TRUE(held.tryLock(0));
    UserDefaults::setValue("flags/a", true);
    EXPECT_EQ(UserDefaults::replaceGroup("updates", {{"feedURL", "http://y/"}}), std::nullopt);
    EXPECT_TRUE(QDir(env.configHome() + "/Quillmere")
                    .entryList({".Quillmere.conf-*"}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty())
        << "no scratch folder left";

    const QSettings read(conf, QSettings::IniFormat);
    EXPECT_EQ(read.value("analytics/anonymousUserID"), "kept");
    EXPECT_EQ(read.value("updates/feedURL"), "http://y/");
    EXPECT_EQ(read.value("dates"), QByteArray("\x00\x01", 2));
    EXPECT_TRUE(read.value("flags/a").toBool());
    EXPECT_EQ(UserDefaults::value("dates"), QByteArray("\x00\x01", 2));

    // A change made by someone else is read again.
    ASSERT_TRUE(writeFile(conf, "[updates]\nfeedURL=http://z/\n"));
    EXPECT_EQ(UserDefaults::value("updates/feedURL"), "http://z/");
    EXPECT_FALSE(UserDefaults::value("flags/a").isValid());
}

// A write that fails is said once, and the values stay in memory for the run; without a settings folder
// nothing is written anywhere (an empty HOME is not the root folder) and nothing more is said, as the
// settings file says it.
TEST(UserDefaults, AFailedWriteIsSaidOnceAndNoFolderKeepsEverythingInMemory) {
    TempEnv env;
    ASSERT_TRUE(writeFile(env.configHome() + "/Quillmere", "a file where the folder belongs"));
    const QStringList log = capturedLog([] {
        UserDefaults::setValue("id", 1);
        UserDefaults::setValue("id", 2);
        EXPECT_TRUE(UserDefaults::replaceGroup("flags", {{"a", true}}).has_value());
    });
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains(env.configHome() + "/Quillmere/Quillmere.conf")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("Not a directory. Its values are kept until Quillmere quits."))
        << "the system's reason, as a sentence: " << log[0].toStdString();
    EXPECT_EQ(UserDefaults::value("id").toInt(), 2);
    EXPECT_EQ(bytesOf(env.configHome() + "/Quillmere"), "a file where the folder belongs");

    const bool rootHadOne = QFile::exists("/.config/Quillmere/Quillmere.conf");
    env.set("HOME", "");
    env.set("XDG_CONFIG_HOME", "");
    const QStringList silent = capturedLog([] {
        UserDefaults::setValue("id", 3);
        EXPECT_EQ(UserDefaults::replaceGroup("flags", {{"a", true}}), std::nullopt);
    });
    EXPECT_TRUE(silent.isEmpty()) << silent.join('\n').toStdString();
    EXPECT_EQ(UserDefaults::value("id").toInt(), 3);
    EXPECT_EQ(QFile::exists("/.config/Quillmere/Quillmere.conf"), rootHadOne)
        << "nothing written at the root";
}

// Like the settings file, a file larger than the limit is not read whole: it is moved aside, said once.
TEST(UserDefaults, AFileOverTheLimitIsMovedAsideUnread) {
    TempEnv env;
    const QString conf = env.configHome() + "/Quillmere/Quillmere.conf";
    QByteArray huge = "[General]\nid=old\n";
    huge.append(UserDefaults::maxSize, '#');
    ASSERT_TRUE(writeFile(conf, huge));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(UserDefaults::value("id").isValid());
    UserDefaults::setValue("id", "new");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Moved " + conf.toStdString() + " aside"), std::string::npos) << printed;
    const QStringList aside = QDir(env.configHome() + "/Quillmere").entryList({"Quillmere.conf.broken-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(env.configHome() + "/Quillmere/" + aside[0]).size(), huge.size()) << "kept whole";
    EXPECT_EQ(QSettings(conf, QSettings::IniFormat).value("id"), "new");
}

// The system's reason, said once; the file keeps what it held.
TEST(UserDefaults, AFullDiskIsSaidOnceWithTheSystemsReason) {
    TempEnv env;
    const QString folder = env.configHome() + "/Quillmere";
    ASSERT_TRUE(QDir().mkpath(folder));
    const SmallFileSystem disk(folder);
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    UserDefaults::setValue("id", "before");
    disk.fill();
    const QStringList log = capturedLog([] {
        UserDefaults::setValue("id", QString(20000, 'x'));
        UserDefaults::setValue("other", 1);
    });
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].endsWith(": No space left on device. Its values are kept until Quillmere quits."))
        << log[0].toStdString();
    EXPECT_EQ(bytesOf(folder + "/Quillmere.conf"), "[General]\nid=before\n");
    EXPECT_EQ(UserDefaults::value("id"), QString(20000, 'x'));
    disk.makeRoom();
}

// Written again for another key, a value whose bytes are not UTF-8 and a group's header keep their bytes.
TEST(UserDefaults, BytesThatAreNotUtf8AreKeptWhenTheFileIsWrittenAgain) {
    TempEnv env;
    const QString conf = env.configHome() + "/Quillmere/Quillmere.conf";
    ASSERT_TRUE(writeFile(conf, "[General]\nname=caf\xe9\xff\n\n[caf\xe9]\nkey=v\n"));
    UserDefaults::setValue("flags/a", true);
    EXPECT_EQ(bytesOf(conf), "[General]\nname=caf\xe9\xff\n\n[caf\xe9]\nkey=v\n\n[flags]\na=true\n");
}

// Only what a killed run of an earlier version can have left: its private folders beside the file, with
// the file and its lock inside; never a link, another user's or another mode's folder, or other contents.
TEST(UserDefaults, ScratchFoldersLeftByAKilledRunAreRemovedAtTheNextStart) {
    TempEnv env;
    const QString folder = env.configHome() + "/Quillmere";
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto scratch = [&](const QString& name, const QStringList& files, QFile::Permissions mode) {
        EXPECT_TRUE(QDir().mkpath(folder + "/" + name));
        for (const QString& file : files)
            EXPECT_TRUE(file.endsWith('/') ? QDir().mkpath(folder + "/" + name + "/" + file)
                                           : writeFile(folder + "/" + name + "/" + file, "x"));
        EXPECT_TRUE(QFile::setPermissions(folder + "/" + name, mode));
    };
    scratch(".Quillmere.conf-AbC123", {"Quillmere.conf", "Quillmere.conf.lock"}, owner);
    scratch(".Quillmere.conf-x9Y8z7", {}, owner);
    scratch(".Quillmere.conf-Open00", {"Quillmere.conf"}, owner | QFile::ReadOther | QFile::ExeOther);
    scratch(".Quillmere.conf-Sub000", {"Quillmere.conf.d/"}, owner);
    scratch(".Quillmere.conf-Note00", {"notes.txt"}, owner);
    scratch(".Quillmere.conf-TooLong7", {}, owner);
    scratch(".Other.conf-ABCDEF", {}, owner);
    const QString elsewhere = env.root() + "/elsewhere";
    scratch("../../elsewhere", {"Quillmere.conf"}, owner);
    ASSERT_TRUE(QFile::link(elsewhere, folder + "/.Quillmere.conf-Link00"));

    EXPECT_FALSE(UserDefaults::value("id").isValid());
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.join(' ').toStdString(),
              ".Other.conf-ABCDEF .Quillmere.conf-Link00 .Quillmere.conf-Note00 "
              ".Quillmere.conf-Open00 .Quillmere.conf-Sub000 "
              ".Quillmere.conf-TooLong7");
    EXPECT_TRUE(QFile::exists(elsewhere + "/Quillmere.conf")) << "a link is not followed";
}
