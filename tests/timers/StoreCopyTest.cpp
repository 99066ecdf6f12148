/*
 * Tests how the timer database is read through a private copy in a temporary folder. The fixture
 * points TMPDIR at a folder of its own, TimerStoreFixture writes a database, and a TimerStore or a
 * bare StoreCopy then makes its copy in a folder that the tests find by its name. The tests cover
 * where copies are made, when a changed database is copied anew, what a full disk leads to and
 * which abandoned folders are cleared.
 */
#include "timers/StoreCopy.h"

#include "common/CapturedLog.h"
#include "common/FireTimeArchive.h"
#include "common/SmallFileSystem.h"
#include "common/TempEnv.h"
#include "common/TimerStoreFixture.h"
#include "timers/TimerStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
constexpr double wallClock = 1700000000;

// titleSize sets the size of the whole database: one character keeps it small, two million make it
// large enough to be copied sparingly.
TimerRow pausedTimer(const QString& url, qsizetype titleSize = 1) {
    return {.primaryKey = 1,
            .state = 2,
            .fireTime = FireTimeArchive::interval(5, FireTimeArchive::Encoding::binary),
            .title = QString(titleSize, QChar('t')),
            .url = url};
}

// A failed read gives the same empty list as a database with no timers, so callers compare with a
// non-empty list to prove that the read worked.
QStringList ids(TimerStore& store) {
    QStringList list;
    for (const TimerEntry& entry : store.readTimers().value_or(TimerEntries{}))
        list << entry.id;
    return list;
}

// A folder with these files, with the mode mkdtemp gives.
void makeFolder(const QString& path, const QStringList& files, mode_t mode = 0700) {
    ASSERT_TRUE(QDir().mkpath(path));
    // The files come before the chmod below, since a mode without write permission would refuse
    // them. chmod also sets the exact mode, whatever the umask left.
    for (const QString& file : files) {
        QFile made(path + "/" + file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("copy");
    }
    ::chmod(QFile::encodeName(path).constData(), mode);
}

class ClockStoreCopy : public testing::Test {
protected:
    ClockStoreCopy() { env.set("TMPDIR", QFile::encodeName(temporary)); }

    TempEnv env;
    const QString temporary = env.root() + "/tmp";
    // The initialiser makes the folder, so this member has to follow temporary, whose value it
    // uses.
    const bool madeTemporary = QDir().mkpath(temporary);
};

// A run killed while it polled leaves its copy; the next start removes it, and only what a copy is made of,
// in folders no running copy holds.
TEST_F(ClockStoreCopy, CopiesOfRunsNoLongerAliveAreRemovedAndNothingElse) {
    TimerStoreFixture::write({pausedTimer("live")});
    TimerStore running([] { return wallClock; });
    ASSERT_EQ(ids(running), QStringList{"live"});
    const QStringList live = QDir(temporary).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(live.size(), 1);

    const QString outside = env.root() + "/outside";
    makeFolder(outside, {"store.sqlite", "keep"});
    // Six characters after the prefix, mode 0700 and nothing but database files: this folder goes,
    // and so does the empty one below.
    makeFolder(temporary + "/quillmere-timers-Ab12Cd",
               {"store.sqlite", "store.sqlite-wal", "store.sqlite-shm", "store.sqlite-journal"});
    makeFolder(temporary + "/quillmere-timers-Ef34Gh", {});
    // From here on each entry misses one condition and stays: a foreign file, a more open mode, a
    // link in place of the database, a link in place of the folder, seven characters after the
    // prefix, and another name.
    makeFolder(temporary + "/quillmere-timers-Ij56Kl", {"store.sqlite", "notes.txt"});
    makeFolder(temporary + "/quillmere-timers-Mn78Op", {"store.sqlite"}, 0755);
    makeFolder(temporary + "/quillmere-timers-Qr90St", {});
    ASSERT_TRUE(QFile::link(outside + "/store.sqlite", temporary + "/quillmere-timers-Qr90St/store.sqlite"));
    ASSERT_TRUE(QFile::link(outside, temporary + "/quillmere-timers-Uv12Wx"));
    makeFolder(temporary + "/quillmere-timers-Yz34Ab5", {"store.sqlite"});
    makeFolder(temporary + "/other", {"store.sqlite"});

    StoreCopy::removeLeftovers();
    QStringList expected = {"other",
                            "quillmere-timers-Ij56Kl",
                            "quillmere-timers-Mn78Op",
                            "quillmere-timers-Qr90St",
                            "quillmere-timers-Uv12Wx",
                            "quillmere-timers-Yz34Ab5"};
    expected << live;
    // The running copy's name ends in characters not known beforehand, so its place among the
    // others comes from sorting.
    expected.sort();
    // QDir::System also lists broken links, so the linked folder would still show up had its
    // target been removed.
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              expected);
    EXPECT_EQ(QDir(outside).entryList(QDir::Files, QDir::Name), QStringList({"keep", "store.sqlite"}))
        << "nothing is removed through a link";
    EXPECT_EQ(QDir(temporary + "/quillmere-timers-Ij56Kl").entryList(QDir::Files).size(), 2);

    // Reading a change proves that the open store still works after the clean-up, not merely that
    // its folder is there.
    TimerStoreFixture::write({pausedTimer("changed")});
    EXPECT_EQ(ids(running), QStringList{"changed"}) << "the running copy is kept in use";
    running.closeTimerStore();
    EXPECT_FALSE(QFileInfo::exists(temporary + "/" + live.first())) << "a run removes its copy as it ends";
}

// Copies are made in $TMPDIR only where they can be; elsewhere in /tmp, never in "/" or a folder of
// another name.
TEST_F(ClockStoreCopy, ATemporaryFolderThatCannotTakeTheCopyGivesWayToTmp) {
    TimerStoreFixture::write({pausedTimer("one")});
    const QString file = env.root() + "/a-file";
    makeFolder(env.root() + "/closed", {}, 0500);
    QFile(file).open(QIODevice::WriteOnly);
    // The folder is really made, so it is refused for its name and not because it is missing. The
    // byte 0xff never occurs in UTF-8.
    const QByteArray notUtf8 = QFile::encodeName(env.root()) + "/tmp\xff";
    ASSERT_EQ(::mkdir(notUtf8.constData(), 0700), 0);
    struct Case {
        std::optional<QByteArray> value;
        QString folder;
    };
    // The first two values are usable, and the trailing slash must not show up in the result; the
    // rest fall back.
    QList<Case> cases = {
        {QFile::encodeName(temporary), temporary},
        {QFile::encodeName(temporary) + "/", temporary},
        {std::nullopt, "/tmp"},
        {"", "/tmp"},
        {QFile::encodeName(env.root() + "/missing"), "/tmp"},
        {QFile::encodeName(file), "/tmp"},
        {"relative", "/tmp"},
        {notUtf8, "/tmp"},
    };
    // Root may write in any folder.
    if (::geteuid() != 0) cases.append({QFile::encodeName(env.root() + "/closed"), "/tmp"});
    for (const Case& c : cases) {
        if (c.value)
            env.set("TMPDIR", *c.value);
        else
            env.unset("TMPDIR");
        const std::string shown = c.value ? c.value->toStdString() : "unset";
        StoreCopy copy;
        QString problem;
        ASSERT_EQ(copy.renew(TimerStoreFixture::path(), false, problem), StoreCopy::Status::renewed)
            << shown << ": " << problem.toStdString();
        // The database lies directly in the copy's own folder: one step up is that folder, two
        // steps up the place it was made in.
        const QString folder = QFileInfo(copy.databasePath()).path();
        EXPECT_EQ(QFileInfo(folder).path(), c.folder) << shown;
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("quillmere-timers-")) << folder.toStdString();
        copy.discard();
        EXPECT_FALSE(QFileInfo::exists(folder)) << shown;
    }
}

// A full temporary folder fails every poll alike: said once, with the system's reason.
TEST_F(ClockStoreCopy, AFullTemporaryFolderIsSaidOnceWithTheSystemsReason) {
    const SmallFileSystem disk(temporary);
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    TimerStoreFixture::write({pausedTimer("one")});
    disk.fill();
    TimerStore store([] { return wallClock; });
    const QStringList errors = capturedLog([&] {
                                   for (int poll = 0; poll < 3; ++poll)
                                       EXPECT_FALSE(store.readTimers().has_value());
                               }).filter(" error: ");
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith("TimerPoller error: Failed to open timer database: " +
                                     TimerStoreFixture::path() + ": its copy cannot be "))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(" in " + temporary + ": No space left on device."))
        << errors[0].toStdString();
    // Each failed poll must take its unfinished folder with it, or a full disk would gather one
    // per poll.
    EXPECT_TRUE(QDir(temporary).entryList({"quillmere-timers-*"}, QDir::Dirs).isEmpty());

    disk.makeRoom();
    EXPECT_EQ(ids(store), QStringList{"one"}) << "room made, the next poll reads the store";
}

// A large store written to at every poll is copied once, then read from that copy until a pause is over:
// three seconds, or twenty times as long as the copy took; a small one is copied again at every change.
TEST_F(ClockStoreCopy, AStoreThatKeepsChangingIsCopiedAgainOnlyAfterAPause) {
    const qsizetype large = 2 << 20;
    // Twenty times 10 ms is 200 ms, below the floor of 3 s; twenty times 250 ms gives 5 s. The
    // small store has no pause even when its copy takes 500 ms.
    const struct {
        qsizetype titleSize;
        // Between two readings of the clock: a copy takes as long.
        std::chrono::milliseconds step;
        std::optional<std::chrono::milliseconds> pause;
    } cases[] = {{1, 10ms, std::nullopt}, {1, 500ms, std::nullopt}, {large, 10ms, 3s}, {large, 250ms, 5s}};
    for (const auto& c : cases) {
        const std::string shown =
            std::to_string(c.titleSize) + " bytes, " + std::to_string(c.step.count()) + " ms";
        // Declared before the store, whose clock holds a reference to it; each reading moves it on
        // by one step.
        std::chrono::nanoseconds elapsed = 0ns;
        const auto step = c.step;
        TimerStore store([] { return wallClock; }, [&elapsed, step] { return elapsed += step; });
        TimerStoreFixture::write({pausedTimer("one", c.titleSize)});
        EXPECT_EQ(ids(store), QStringList{"one"}) << shown;
        // The copy started two readings ago.
        const std::chrono::nanoseconds copied = elapsed - c.step;
        TimerStoreFixture::write({pausedTimer("two", c.titleSize)});
        if (!c.pause) {
            EXPECT_EQ(ids(store), QStringList{"two"}) << shown;
            continue;
        }
        EXPECT_EQ(ids(store), QStringList{"one"}) << shown << ": the last copy is read during the pause";
        // The next poll reads the clock once more before it looks.
        elapsed = copied + *c.pause - 2 * c.step;
        // With a step of 10 ms and a pause of 3 s the clock was set to copied + 2980 ms: this poll
        // reads 2990, and the next reads 3000 and copies again.
        EXPECT_EQ(ids(store), QStringList{"one"}) << shown << ": just before the pause is over";
        EXPECT_EQ(ids(store), QStringList{"two"}) << shown;
    }
}

// HOME's bytes are the folder, as for the settings: a name that is not UTF-8 is not another folder's.
TEST(ClockStoreHome, AHomeThatIsNotUtf8FindsTheStore) {
    TempEnv env;
    TimerStoreFixture::write({pausedTimer("found")});
    const QByteArray home = QFile::encodeName(env.root()) + "/home\xff\xfe";
    const QByteArray folder = home + "/Library/Group Containers/group.com.apple.mobiletimerd";
    // mkdir makes one level at a time, so parents come first. The raw bytes go straight to the
    // system because a QString would not keep them.
    for (const QByteArray& made : {home, home + "/Library", home + "/Library/Group Containers", folder})
        ASSERT_EQ(::mkdir(made.constData(), 0700), 0) << std::strerror(errno);
    // Moving the file leaves no store at the old place that could be found by mistake.
    ASSERT_EQ(::rename(QFile::encodeName(TimerStoreFixture::path()).constData(),
                       (folder + "/local.sqlite").constData()),
              0)
        << std::strerror(errno);
    env.set("HOME", home);
    TimerStore store([] { return wallClock; });
    EXPECT_EQ(ids(store), QStringList{"found"});
}

} // namespace
