/*
 * Runs the build tree's real cmake --install into temporary prefixes and checks what ends up
 * there, or that nothing does. Each install runs as a child process whose exit code and output the
 * tests read, and the desktop entries are then compared key by key. All installs write the same
 * manifest in the build tree, so each test holds a KeptManifest from before its first install
 * until its end. One test goes on from the installed entry to the autostart entry that LoginItem
 * writes from it.
 */
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "platform/common/LoginItem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// The default exit code of -1 stands for a program that did not start, did not finish in time or
// crashed, so it cannot pass for a success.
struct Finished {
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends. Errors and normal output arrive merged in one string, so a test
// can look for a message without knowing which stream carried it. When the run fails to end
// normally, what it printed is dropped and the default result comes back.
Finished run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(stretchedDeadline(60000)) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// A file that is missing or cannot be opened reads as empty, so its absence shows up in the
// comparisons of the callers.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of a key of the [Desktop Entry] group, as written.
QString valueOf(const QByteArray& entry, const QByteArray& key) {
    // The first line that begins with the key and an equals sign wins. For "Exec" and the line
    // "Exec=/p/bin/quillmere", 4 + 1 characters are cut and "/p/bin/quillmere" is left. A
    // translated key such as "Name[de]=" does not match "Name". A key that is not there gives an
    // empty string.
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(key + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

// Installing writes install_manifest.txt into the build tree; a manifest of the user's own install is kept.
class KeptManifest {
public:
    // The path must stay the first member, since the other two are initialised from it. Construct
    // this before the install starts, or it saves the new manifest instead of the user's.
    KeptManifest()
        : path(QStringLiteral(QUILLMERE_BUILD_DIR "/install_manifest.txt"))
        , saved(contentsOf(path))
        , existed(QFile::exists(path)) {}
    // Removing comes first and is all there is to do when no manifest existed before; otherwise
    // the saved bytes are written back.
    ~KeptManifest() {
        QFile::remove(path);
        QFile file(path);
        if (existed && file.open(QIODevice::WriteOnly)) file.write(saved);
    }

private:
    QString path;
    QByteArray saved;
    // Tells a manifest that was empty from one that was not there, which the saved bytes alone
    // cannot.
    bool existed;
};
} // namespace

TEST(Install, PutsTheProgramItsDesktopEntryIconAndImagesInThePrefix) {
    QTemporaryDir prefix;
    KeptManifest manifest;
    const Finished install =
        run(QStringLiteral(CMAKE_COMMAND), {"--install", QUILLMERE_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QString entryPath = prefix.path() + "/share/applications/quillmere.desktop";
    const Finished validation = run(QStringLiteral("desktop-file-validate"), {entryPath});
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    // The validator can print remarks and still exit with 0, so its silence is checked too.
    EXPECT_TRUE(validation.output.isEmpty()) << validation.output.toStdString();

    const QByteArray entry = contentsOf(entryPath);
    const QString program = valueOf(entry, "Exec");
    // The value is compared as a bare path, without quotes or arguments, which is why it can be
    // run as it stands just below.
    EXPECT_EQ(program, prefix.path() + "/bin/quillmere");
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    EXPECT_TRUE(run(program, {"--version"}).output.startsWith("Quillmere "));
    EXPECT_EQ(valueOf(entry, "Icon"), "quillmere");
    EXPECT_TRUE(QFile::exists(prefix.path() + "/share/icons/hicolor/256x256/apps/quillmere.png"));
    for (const char* image : {"StatusIconActive", "StatusIconInactive"})
        EXPECT_TRUE(QFile::exists(prefix.path() + "/share/quillmere/MenuBar/" + image + ".png")) << image;
}

// The autostart entry takes its name, icon and comment from the installed desktop entry and starts the
// program that wrote it.
TEST(Install, TheAutostartEntryIsBuiltFromTheInstalledDesktopEntry) {
    TempEnv env;
    QTemporaryDir prefix;
    KeptManifest manifest;
    ASSERT_EQ(
        run(QStringLiteral(CMAKE_COMMAND), {"--install", QUILLMERE_BUILD_DIR, "--prefix", prefix.path()})
            .exitCode,
        0);
    // Must be set before enable(), so that the data folders searched lead to the entry just
    // installed and not to one from the system.
    env.set("XDG_DATA_DIRS", (prefix.path() + "/share").toUtf8());
    // A value returned by enable() or disable() is a failure; an empty one means success.
    ASSERT_FALSE(LoginItem::enable().has_value());
    ASSERT_TRUE(LoginItem::isEnabled());

    const QString autostartPath = env.configHome() + "/autostart/quillmere.desktop";
    const Finished validation = run(QStringLiteral("desktop-file-validate"), {autostartPath});
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    const QByteArray installed = contentsOf(prefix.path() + "/share/applications/quillmere.desktop");
    const QByteArray autostart = contentsOf(autostartPath);
    for (const QByteArray key : {"Name", "Icon", "Comment"})
        EXPECT_EQ(valueOf(autostart, key), valueOf(installed, key)) << key.constData();
    // Here the test's own binary calls enable(), so its path is expected and not the prefix's
    // bin/quillmere. It stands in double quotes, unlike the installed entry's.
    EXPECT_EQ(valueOf(autostart, "Exec"), '"' + QCoreApplication::applicationFilePath() + '"');

    ASSERT_FALSE(LoginItem::disable().has_value());
    EXPECT_FALSE(QFile::exists(autostartPath));
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_FALSE(LoginItem::disable().has_value()) << "nothing to remove is no failure";
}

// A prefix with a character that the desktop entry's Exec= line would have to quote, or take for a field
// code, is refused before anything is copied.
TEST(Install, APrefixTheDesktopEntryCannotNameIsRefusedBeforeAnythingIsCopied) {
    KeptManifest manifest;
    for (const char* name : {"it's", "50%", "two words", "a$b", "a;b"}) {
        QTemporaryDir parent;
        // The prefix is a folder inside the temporary one that does not exist yet, so finding it
        // afterwards would mean that the install had begun to copy.
        const QString prefix = parent.path() + "/" + name;
        const Finished install =
            run(QStringLiteral(CMAKE_COMMAND), {"--install", QUILLMERE_BUILD_DIR, "--prefix", prefix});
        EXPECT_NE(install.exitCode, 0) << name;
        // An install that never ran would also give a code other than 0, so the message is what
        // shows that the prefix was refused.
        EXPECT_TRUE(install.output.contains("Install Quillmere to a path without"))
            << install.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(prefix)) << name << ": nothing is copied";
    }
}

// A packager may install one build tree into several prefixes at once: each install's desktop entry names
// its own program, none is missing and none fails.
TEST(Install, InstallsIntoSeveralPrefixesAtOnceEachKeepTheirOwnDesktopEntry) {
    // One for all rounds: the installs running side by side write the same manifest, and it is put
    // back only after the last of them.
    KeptManifest manifest;
    for (int round = 0; round < 3; ++round) {
        // Declared before the processes and so destroyed after them: when an assertion leaves the
        // test early, the processes go before the folders they write into.
        std::vector<std::unique_ptr<QTemporaryDir>> prefixes;
        std::vector<std::unique_ptr<QProcess>> installs;
        // All four are started before any is waited for, so that they overlap; three rounds make
        // twelve installs and more chances for them to collide.
        for (int i = 0; i < 4; ++i) {
            prefixes.push_back(std::make_unique<QTemporaryDir>());
            installs.push_back(std::make_unique<QProcess>());
            installs.back()->setProcessChannelMode(QProcess::MergedChannels);
            installs.back()->start(QStringLiteral(CMAKE_COMMAND),
                                   {"--install", QUILLMERE_BUILD_DIR, "--prefix", prefixes.back()->path()});
        }
        // Waiting for one leaves the others running. The same index pairs each process with its
        // prefix, so an entry written by a neighbour shows as a wrong path.
        for (std::size_t i = 0; i < installs.size(); ++i) {
            QProcess& install = *installs[i];
            ASSERT_TRUE(install.waitForFinished(stretchedDeadline(60000)));
            EXPECT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
            const QString prefix = prefixes[i]->path();
            EXPECT_EQ(valueOf(contentsOf(prefix + "/share/applications/quillmere.desktop"), "Exec"),
                      prefix + "/bin/quillmere")
                << "round " << round;
        }
    }
}
