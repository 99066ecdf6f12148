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
#include <unistd.h>

namespace {
enum class Squatter { fifo, deviceLink, folder, socket, liveHolder, file, walStore };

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
// SIGTERM ends it within a second.
TEST_F(SquattedPaths, EachStartsOrRefusesWithItsMessageOnceAndEndsOnSigterm) {
    const struct {
        const char* where;
        Squatter squatter;
        // The line said once (empty: nothing to say, the path is not Quillmere's to use).
        QString said;
        bool starts;
    } cases[] = {
        {"conf lock", Squatter::fifo, {}, true},
        {"conf lock", Squatter::deviceLink, {}, true},
        {"conf lock", Squatter::folder, {}, true},
        {"conf lock", Squatter::socket, {}, true},
        {"conf lock", Squatter::liveHolder, {}, true},
        {"conf folder", Squatter::file, "Quillmere could not save ", true},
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
        const QString path = where == "conf lock"       ? confPath() + ".lock"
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
        if (c.starts) {
            ASSERT_TRUE(printed("DEBUG: appSetupComplete"))
                << shown << ": " << quillmere.errors().toStdString();
            EXPECT_EQ(quillmere.stop(SIGTERM, 1000), 0) << shown << ": SIGTERM ends it within a second";
        } else {
            EXPECT_EQ(quillmere.waitForExit(), 0) << shown;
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

// The Clock application's store is another program's file: whatever stands there, Quillmere says once,
// naming the path, what it will not read, opens nothing but a regular file, makes and changes nothing in
// that folder (a WAL store's log and index included), and SIGTERM ends it within a second.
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
        EXPECT_EQ(quillmere.stop(SIGTERM, 1000), 0) << shown << ": SIGTERM ends it within a second";
        const QString all = quillmere.output() + quillmere.errors();
        EXPECT_EQ(all.count(awaited), 1) << shown << ": " << all.toStdString();
        EXPECT_EQ(folderState(folder), before) << shown << ": after it ended";
        walWriter.reset();
    }
}
