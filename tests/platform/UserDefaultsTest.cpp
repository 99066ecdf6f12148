#include "platform/common/UserDefaults.h"

#include "common/CapturedLog.h"
#include "common/SmallFileSystem.h"
#include "common/SpecialFile.h"
#include "common/TempEnv.h"
#include "platform/common/SignalWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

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

// Root reads any file. As root, this thread checks files as a normal user while it lives (the file system
// user is per thread), and the folder's tree becomes that user's.
class AsNormalUser {
public:
    explicit AsNormalUser(const QString& tree) {
        if (::geteuid() != 0) return;
        constexpr uid_t nobody = 65534;
        QStringList paths{tree};
        for (QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            paths << it.next();
        for (const QString& path : std::as_const(paths))
            if (::lchown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
                why = "cannot chown " + path;
        ::setfsgid(nobody);
        ::setfsuid(nobody);
        active = true;
        if (uid_t(::setfsuid(nobody)) != nobody) why = "cannot check files as another user";
    }
    ~AsNormalUser() {
        if (!active) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    AsNormalUser(const AsNormalUser&) = delete;
    AsNormalUser& operator=(const AsNormalUser&) = delete;

    QString why;

private:
    bool active = false;
};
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

// Like the settings file, a file larger than the limit is not read whole: it is moved aside, said once,
// under a name no earlier file aside holds.
TEST(UserDefaults, AFileOverTheLimitIsMovedAsideUnreadUnderAnUnusedName) {
    TempEnv env;
    const QString conf = env.configHome() + "/Quillmere/Quillmere.conf";
    QByteArray huge = "[General]\nid=old\n";
    huge.append(UserDefaults::maxSize, '#');
    ASSERT_TRUE(writeFile(conf, huge));
    // The names of this second and the next few, taken by files moved aside before.
    QStringList earlier;
    for (int s = 0; s < 5; ++s)
        earlier << conf + ".broken-" + QDateTime::currentDateTime().addSecs(s).toString("yyyyMMdd-HHmmss");
    for (const QString& path : std::as_const(earlier))
        ASSERT_TRUE(writeFile(path, "moved aside before"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(UserDefaults::value("id").isValid());
    UserDefaults::setValue("id", "new");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Moved " + conf.toStdString() + " aside"), std::string::npos) << printed;
    for (const QString& path : std::as_const(earlier))
        EXPECT_EQ(bytesOf(path), "moved aside before");
    const QStringList aside = QDir(env.configHome() + "/Quillmere").entryList({"Quillmere.conf.broken-*"});
    ASSERT_EQ(aside.size(), earlier.size() + 1) << aside.join(' ').toStdString();
    const QStringList moved = aside.filter(QRegularExpression("-2$"));
    ASSERT_EQ(moved.size(), 1) << aside.join(' ').toStdString();
    EXPECT_EQ(QFileInfo(env.configHome() + "/Quillmere/" + moved[0]).size(), huge.size()) << "kept whole";
    EXPECT_EQ(QSettings(conf, QSettings::IniFormat).value("id"), "new");
}

// A file it cannot read (write-only for its owner) is never written over: it is left as it is, said once
// with the system's reason, and the values live in memory until Quillmere quits.
TEST(UserDefaults, AFileThatCannotBeReadIsLeftAsItIs) {
    TempEnv env;
    const QString conf = env.configHome() + "/Quillmere/Quillmere.conf";
    const QByteArray held = "[General]\nanalytics\\anonymousUserID=kept\n\n[updates]\nfeedURL=http://x/\n";
    ASSERT_TRUE(writeFile(conf, held));
    ASSERT_TRUE(QFile::setPermissions(conf, QFile::WriteOwner));
    QStringList log;
    {
        const AsNormalUser user(env.root());
        if (!user.why.isEmpty()) GTEST_SKIP() << user.why.toStdString();
        log = capturedLog([] {
            EXPECT_FALSE(UserDefaults::value("analytics/anonymousUserID").isValid());
            UserDefaults::setValue("analytics/anonymousUserID", "new");
            EXPECT_EQ(UserDefaults::replaceGroup("updates", {{"feedURL", "http://y/"}}), std::nullopt);
        });
        EXPECT_EQ(UserDefaults::value("analytics/anonymousUserID"), "new");
    }
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains(conf + ": Permission denied. It is left as it is; its values are kept until "
                                       "Quillmere quits."))
        << log[0].toStdString();
    ASSERT_TRUE(QFile::setPermissions(conf, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(bytesOf(conf), held);
    EXPECT_EQ(QDir(env.configHome() + "/Quillmere")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Quillmere.conf"});
}

// A SIGTERM that waits while a large file is read stops the reading, so that the run can end at once; the
// file, not read whole, is then never written over.
TEST(UserDefaults, ASigtermStopsTheReadingAndTheFileIsLeftAsItIs) {
    TempEnv env;
    const QString conf = env.configHome() + "/Quillmere/Quillmere.conf";
    QByteArray large = "[flags]\n";
    for (int i = 0; i < 20'000; ++i)
        large += 'k' + QByteArray::number(i).rightJustified(6, '0') + "=1\n";
    ASSERT_TRUE(writeFile(conf, large));
    SignalWatcher watcher;
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(SignalWatcher::terminationPending());
    EXPECT_FALSE(UserDefaults::value("flags/k019999").isValid());
    UserDefaults::setValue("id", "new");
    EXPECT_EQ(UserDefaults::value("id"), "new");
    EXPECT_EQ(bytesOf(conf), large);
    QCoreApplication::processEvents();
    EXPECT_FALSE(SignalWatcher::terminationPending()) << "the watcher took it";
}

// The system's reason, said once; the file keeps what it held. The changes that wait for room are written
// over the file as it is then: keys another program wrote meanwhile are kept, and where both set a key, the
// waiting change wins.
TEST(UserDefaults, AFullDiskIsSaidOnceAndTheWaitingChangesKeepKeysWrittenMeanwhile) {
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
        UserDefaults::remove("flags");
    });
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].endsWith(": No space left on device. Its values are kept until Quillmere quits."))
        << log[0].toStdString();
    EXPECT_EQ(bytesOf(folder + "/Quillmere.conf"), "[General]\nid=before\n");
    EXPECT_EQ(UserDefaults::value("id"), QString(20000, 'x'));

    disk.makeRoom();
    ASSERT_TRUE(writeFile(folder + "/Quillmere.conf",
                          "[General]\nid=theirs\nhand=added\n\n[flags]\nold=2\n\n[updates]\nfeedURL=x\n"));
    EXPECT_EQ(UserDefaults::value("hand"), "added") << "read while the changes wait";
    UserDefaults::setValue("last", 2);
    const QSettings read(folder + "/Quillmere.conf", QSettings::IniFormat);
    EXPECT_EQ(read.value("hand"), "added");
    EXPECT_EQ(read.value("updates/feedURL"), "x");
    EXPECT_EQ(read.value("id"), QString(20000, 'x'));
    EXPECT_EQ(read.value("other").toInt(), 1);
    EXPECT_FALSE(read.value("flags/old").isValid()) << "the waiting removal still holds";
    EXPECT_EQ(read.value("last").toInt(), 2);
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
