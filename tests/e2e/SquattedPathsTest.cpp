#include "common/CaughtSignals.h"
#include "common/EventLoopWait.h"
#include "common/SpecialFile.h"
#include "common/TimerStoreFixture.h"
#include "e2e/E2eFixture.h"
#include "platform/common/UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
enum class Squatter { fifo, deviceLink, folder, socket, liveHolder, file, nearLimit, walStore };

class SquattedPaths : public E2eFixture {
protected:
    // The instance's lock and socket, as the program names them for this session.
    QString instanceBase() const {
        QString display = qEnvironmentVariable("DISPLAY");
        display.replace(QRegularExpression(":(\\d+)\\.\\d+$"), ":\\1");
        display.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return qEnvironmentVariable("XDG_RUNTIME_DIR") +
               QStringLiteral("/quillmere-%1-%2").arg(getuid()).arg(display);
    }
    QString confPath() const { return env.configHome() + "/Quillmere/Quillmere.conf"; }

    // Puts the squatter at the path; false when it could not be made.
    bool squat(const QString& path, Squatter squatter) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        switch (squatter) {
        case Squatter::fifo:
            return !SpecialFile::make(path, SpecialFile::Kind::fifo);
        case Squatter::deviceLink:
            return !SpecialFile::make(path + ".device", SpecialFile::Kind::device) &&
                   QFile::link(path + ".device", path);
        case Squatter::folder:
            return QDir().mkpath(path);
        case Squatter::socket:
            return !SpecialFile::make(path, SpecialFile::Kind::socket);
        case Squatter::liveHolder:
            holder = std::make_unique<QLockFile>(path);
            return holder->tryLock(0);
        case Squatter::file: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("not a folder\n") > 0;
        }
        case Squatter::nearLimit: {
            // Our own file, 400,000 keys just under its size limit.
            QByteArray conf = "[flags]\n";
            for (int i = 0; i < 400'000; ++i)
                conf += 'k' + QByteArray::number(i).rightJustified(6, '0') + "=1\n";
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(conf) == conf.size();
        }
        case Squatter::walStore:
            TimerStoreFixture::write({});
            walWriter = TimerStoreFixture::switchToWal(TimerRow{.primaryKey = 1, .state = 1, .fired = true});
            return walWriter != nullptr;
        }
        return false;
    }

    // Every name in the folder with its kind and a digest of a regular file's bytes.
    static QStringList folderState(const QString& folder) {
        QStringList state;
        for (const QString& name : QDir(folder).entryList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name)) {
            const QString path = folder + "/" + name;
            QFile file(path);
            const QString kind = SpecialFile::kindAt(path);
            const QByteArray digest =
                kind == "file" && file.open(QIODevice::ReadOnly)
                    ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                    : QByteArray();
            state << name + " " + kind + " " + digest.toHex();
        }
        return state;
    }

    // The Clock application's writer, holding its WAL store open with a row in the log.
    std::shared_ptr<sqlite3> walWriter;

    // A lock held by this test's process, which never answers.
    std::unique_ptr<QLockFile> holder;
};
} // namespace

// Whatever stands at a path Quillmere locks or listens on beside its settings, it starts (or refuses to,
// when a live process holds its instance lock) and says so once, never waits on what is there, and
// SIGTERM ends it (how soon is measured by bench_sigterm).
TEST_F(SquattedPaths, EachStartsOrRefusesWithItsMessageOnceAndEndsOnSigterm) {
    const struct {
        const char* where;
        Squatter squatter;
        // The line said once (empty: nothing to say, the path is not Quillmere's to use).
        QString said;
        bool starts;
        // SIGTERM as soon as it is handled, while the program still sets up, rather than after.
        bool termDuringSetup = false;
    } cases[] = {
        {"conf lock", Squatter::fifo, {}, true},
        {"conf lock", Squatter::deviceLink, {}, true},
        {"conf lock", Squatter::folder, {}, true},
        {"conf lock", Squatter::socket, {}, true},
        {"conf lock", Squatter::liveHolder, {}, true},
        {"conf folder", Squatter::file, "Quillmere could not save ", true},
        {"conf", Squatter::nearLimit, {}, true, true},
        {"instance lock", Squatter::fifo, "It is a FIFO, not a regular file", true},
        {"instance lock", Squatter::deviceLink, "It is a link to a device", true},
        {"instance lock", Squatter::folder, "It is a folder, not a regular file", true},
        {"instance lock", Squatter::socket, "It is a socket, not a regular file", true},
        {"instance lock", Squatter::liveHolder,
         "Quillmere is already running in this session, but it did not answer.", false},
        {"socket", Squatter::fifo, "It is a FIFO, not a socket.", true},
        {"socket", Squatter::deviceLink, "It is a link to a device, not a socket.", true},
        {"socket", Squatter::folder, "It is a folder, not a socket.", true},
    };
    for (const auto& c : cases) {
        const QString where = QString::fromLatin1(c.where);
        const QString path = where == "conf"            ? confPath()
                             : where == "conf lock"     ? confPath() + ".lock"
                             : where == "conf folder"   ? env.configHome() + "/Quillmere"
                             : where == "instance lock" ? instanceBase() + ".lock"
                                                        : instanceBase() + ".socket";
        const std::string shown = (where + " " + QString::number(int(c.squatter))).toStdString();
        // The earlier cases' runs made the conf's folder.
        if (where == "conf folder") QDir(path).removeRecursively();
        // A device node needs root; the other cases still run.
        const bool squatted = squat(path, c.squatter);
        if (!squatted && c.squatter == Squatter::deviceLink) continue;
        ASSERT_TRUE(squatted) << shown;
        const QString kind = SpecialFile::kindAt(path);

        ASSERT_TRUE(quillmere.start()) << shown;
        if (c.termDuringSetup) {
            ASSERT_TRUE(waitUntil([this] { return catchesSignal(quillmere.processId(), SIGTERM); }, 10000))
                << shown;
            EXPECT_EQ(quillmere.stop(SIGTERM), 0) << shown << ": SIGTERM ends it";
        } else if (c.starts) {
            ASSERT_TRUE(printed("DEBUG: appSetupComplete"))
                << shown << ": " << quillmere.errors().toStdString();
            EXPECT_EQ(quillmere.stop(SIGTERM), 0) << shown << ": SIGTERM ends it";
        } else {
            EXPECT_EQ(quillmere.waitForExit(), 1) << shown << ": a start that reached nothing fails";
        }
        const QString all = quillmere.output() + quillmere.errors();
        if (c.said.isEmpty()) {
            EXPECT_EQ(all.count(path), 0) << shown << ": " << all.toStdString();
        } else {
            EXPECT_EQ(all.count(c.said), 1) << shown << ": " << all.toStdString();
            if (c.starts) {
                EXPECT_EQ(all.count(path), 1) << shown << ": the path is named";
            }
        }
        EXPECT_EQ(SpecialFile::kindAt(path), kind) << shown << ": left as it was";
        if (where == "conf lock") {
            EXPECT_TRUE(QFile(confPath()).size() > 0) << shown << ": the conf is written without its lock";
        }

        holder.reset();
        QFile::remove(path + ".device");
        if (kind == "folder")
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

// A link at the instance lock, to another program's file or to nothing, is never followed: that file keeps
// its words, nothing is made where the link points, the link outlives the run, and it is said once.
TEST_F(SquattedPaths, ALinkAtTheInstanceLockIsNeitherFollowedNorRemoved) {
    const QString theirs = env.root() + "/other/theirs";
    const QString nowhere = env.root() + "/other/nothing";
    ASSERT_TRUE(squat(theirs, Squatter::file));
    for (const QString& target : {theirs, nowhere}) {
        const QString path = instanceBase() + ".lock";
        ASSERT_TRUE(QFile::link(target, path)) << target.toStdString();
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(printed("DEBUG: appSetupComplete")) << quillmere.errors().toStdString();
        EXPECT_EQ(quillmere.stop(SIGTERM), 0) << target.toStdString() << ": SIGTERM ends it";
        const QString all = quillmere.output() + quillmere.errors();
        EXPECT_EQ(all.count("It is a link, not a regular file"), 1) << all.toStdString();
        EXPECT_EQ(all.count(path), 1) << all.toStdString();
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target) << "the link is left";
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "not a folder\n") << target.toStdString() << ": their file keeps its words";
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << target.toStdString();
        QFile::remove(path);
    }
}

// A later start on the same X server hands over to the running instance whichever way DISPLAY spells it.
TEST_F(SquattedPaths, ASecondStartOnTheSameDisplaySpelledAnotherWayHandsOver) {
    const QRegularExpressionMatch local =
        QRegularExpression("^(?:unix)?:(\\d+)(?:\\.\\d+)?$").match(qEnvironmentVariable("DISPLAY"));
    if (!local.hasMatch()) GTEST_SKIP() << "needs a local display";
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(printed("DEBUG: appSetupComplete")) << quillmere.errors().toStdString();
    const QString number = local.captured(1);
    for (const QString& spelling : {"unix:" + number, "unix:" + number + ".0", ":" + number + ".0"}) {
        QuillmereProcess later;
        const QByteArray display = qgetenv("DISPLAY");
        env.set("DISPLAY", spelling.toUtf8());
        const bool started = later.start();
        env.set("DISPLAY", display);
        ASSERT_TRUE(started) << spelling.toStdString();
        EXPECT_EQ(later.waitForExit(15000), 0)
            << spelling.toStdString() << ": " << later.errors().toStdString();
        EXPECT_FALSE(later.errors().contains("already taken by another program")) << spelling.toStdString();
    }
    EXPECT_TRUE(quillmere.running());
}

// A home whose name is not UTF-8 (bytes FF FE) holds the settings itself; no folder named with U+FFFD in
// place of those bytes is made beside it.
TEST_F(SquattedPaths, AHomeThatIsNotUtf8HoldsTheSettings) {
    const QByteArray home = QFile::encodeName(env.root()) + "/home-\xff\xfe";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    env.set("HOME", home);
    env.unset("XDG_CONFIG_HOME");
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(printed("DEBUG: appSetupComplete")) << quillmere.errors().toStdString();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    struct stat conf {};
    EXPECT_EQ(::stat(home + "/.config/Quillmere/Quillmere.conf", &conf), 0);
    EXPECT_GT(conf.st_size, 0);
    EXPECT_EQ(QDir(env.root()).entryList({QString::fromUtf8("home-\uFFFD*")}, QDir::AllEntries),
              QStringList());
}

// A failure names the path and the system's reason, once for each file, and the run goes on.
TEST_F(SquattedPaths, EachFailureSaysTheSystemsReasonOnce) {
    const struct {
        const char* variable;
        QString value;
        QString said;
        // The files that cannot be made, each said once.
        QStringList files;
    } cases[] = {
        {"XDG_RUNTIME_DIR",
         env.root() + "/runtime-" + QString(100, 'r'),
         "The path is longer than a socket allows.",
         {"socket"}},
        {"XDG_CONFIG_HOME",
         env.root() + "/other/theirs/config",
         "Its folder cannot be made: Not a directory.",
         {"Quillmere.plist", "Quillmere.conf"}},
    };
    ASSERT_TRUE(squat(env.root() + "/other/theirs", Squatter::file));
    for (const auto& c : cases) {
        QDir().mkpath(c.value);
        QFile::setPermissions(c.value, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray before = qgetenv(c.variable);
        env.set(c.variable, c.value.toUtf8());
        const bool started = quillmere.start();
        env.set(c.variable, before);
        ASSERT_TRUE(started) << c.variable;
        ASSERT_TRUE(printed("DEBUG: appSetupComplete")) << quillmere.errors().toStdString();
        EXPECT_EQ(quillmere.stop(SIGTERM), 0) << c.variable << ": SIGTERM ends it";
        const QString all = quillmere.output() + quillmere.errors();
        const QStringList lines = all.split('\n').filter(c.said);
        EXPECT_EQ(lines.size(), c.files.size()) << c.variable << ": " << all.toStdString();
        for (const QString& file : c.files)
            EXPECT_EQ(lines.filter(c.value + "/").filter(file).size(), 1) << file.toStdString();
    }
}

// The Clock application's store is another program's file: whatever stands there, Quillmere says once,
// naming the path, what it will not read, opens nothing but a regular file, makes and changes nothing in
// that folder (a WAL store's log and index included), and SIGTERM ends it.
TEST_F(SquattedPaths, AClockStoreThatIsNoRegularFileIsSaidOnceAndItsFolderLeftAsItWas) {
    UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), true);
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    expectStderr(QRegularExpression("error: Failed to open timer database: "));
    const QString path = TimerStoreFixture::path();
    const QString folder = QFileInfo(path).path();
    const struct {
        Squatter squatter;
        // Said once after the path; empty: the store is read, and the line that says so is awaited.
        QString said;
    } cases[] = {
        {Squatter::fifo, "it is a FIFO, not a regular file."},
        {Squatter::folder, "it is a folder, not a regular file."},
        {Squatter::deviceLink, "it is a link to a device, not to a regular file."},
        {Squatter::walStore, {}},
    };
    for (const auto& c : cases) {
        const std::string shown = std::to_string(int(c.squatter));
        QDir(folder).removeRecursively();
        const bool squatted = squat(path, c.squatter);
        if (!squatted && c.squatter == Squatter::deviceLink) continue;
        ASSERT_TRUE(squatted) << shown;
        const QStringList before = folderState(folder);

        ASSERT_TRUE(quillmere.start()) << shown;
        const QString awaited = c.said.isEmpty() ? "Opened timer database at " + path
                                                 : "Failed to open timer database: " + path + ": " + c.said;
        EXPECT_TRUE(X11Probe::waitFor([&] { return quillmere.errors().contains(awaited); }, 20000))
            << shown << ": " << quillmere.errors().toStdString();
        EXPECT_EQ(folderState(folder), before) << shown << ": while it runs";
        EXPECT_EQ(quillmere.stop(SIGTERM), 0) << shown << ": SIGTERM ends it";
        const QString all = quillmere.output() + quillmere.errors();
        EXPECT_EQ(all.count(awaited), 1) << shown << ": " << all.toStdString();
        EXPECT_EQ(folderState(folder), before) << shown << ": after it ended";
        walWriter.reset();
    }
}
