/*
 * Writes desktop entries into temporary folders and checks what InstalledApplications makes of
 * them: the entries it offers, the icon it gives for an id or a name, when it reads the folders
 * again, and what it logs. Entries are put together from app() and iconLine() and stored by
 * write(), while ids() and colour() reduce the results to values that compare easily. The tests
 * that wait for a change run the event loop, since a change on disk is announced by a signal. The
 * last test reads in a child process under another user and passes the number of Qt's warnings
 * back as the exit status.
 */
#include "platform/common/InstalledApplications.h"

#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class InstalledEntries : public ::testing::Test {
protected:
    QString systemDir() const { return env.dataDirs() + "/applications"; }
    // Not there at first: the user's folder is often made by the first application installed there.
    QString userDir() const { return env.dataHome() + "/applications"; }

    // Makes the folder if need be, so a test can write into one that does not exist yet. A failed
    // assertion leaves only this helper; the calling test goes on.
    static void write(const QString& dir, const QString& file, const QByteArray& contents) {
        QDir().mkpath(dir);
        QFile out(dir + "/" + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
    // extra lands in the [Desktop Entry] group, as no other group follows. The text ends with a
    // newline, so a test can append another line to the file later.
    static QByteArray app(const QByteArray& name, const QByteArray& extra = {}) {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra;
    }
    // The picture is saved outside the application folders and named by its absolute path, so the
    // entry points at one file and not at a name in an icon theme.
    QByteArray iconLine(const QString& name, QColor colour) const {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = env.root() + "/" + name + ".png";
        image.save(path);
        return "Icon=" + path.toUtf8() + "\n";
    }
    static QStringList ids(const QList<DesktopEntry>& entries) {
        QStringList out;
        for (const DesktopEntry& entry : entries)
            out << entry.id;
        return out;
    }
    // Asks for the size the pictures were made in and samples near the middle, so scaling and
    // edges do not change the colour.
    static QRgb colour(const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixel(8, 8); }

    TempEnv env;
};

} // namespace

TEST_F(InstalledEntries, OfferedEntriesAndTheirIcons) {
    write(systemDir(), "editor.desktop", app("Editor", iconLine("system", Qt::red)));
    write(systemDir(), "quiet.desktop", app("Quiet", "NoDisplay=true\n"));
    write(systemDir(), "hidden.desktop", app("Hidden", "Hidden=true\n"));
    write(systemDir(), "other.desktop", app("Editor", iconLine("other", Qt::green)));
    write(userDir(), "editor.desktop", app("Editor", iconLine("user", Qt::blue)));
    InstalledApplications installed({systemDir(), userDir()});

    // "hidden" is left out, but NoDisplay keeps "quiet" in the list. The user's "editor" replaces
    // the system's entry of the same id and stands last, with the later folder.
    EXPECT_EQ(ids(installed.applications()), (QStringList{"other", "quiet", "editor"}));
    EXPECT_EQ(installed.applications().last().path, userDir() + "/editor.desktop");
    EXPECT_EQ(colour(installed.iconForId("editor")), QColor(Qt::blue).rgb());
    // Two entries are named Editor: "other", which is green, and the user's "editor", which is
    // blue and comes later in the list.
    EXPECT_EQ(colour(installed.iconNamed("Editor")), QColor(Qt::blue).rgb()) << "the last entry of the name";
    EXPECT_TRUE(installed.iconForId("quiet").isNull()) << "an entry without an icon";
    EXPECT_TRUE(installed.iconForId("hidden").isNull());
    EXPECT_TRUE(installed.iconNamed("editor").isNull()) << "names match exactly";
}

// Its place beside the pointer is a blank square; the log says why once, however often it is asked for.
TEST_F(InstalledEntries, AnIconThatCannotBeLoadedIsSaidOnceForEachApplication) {
    write(systemDir(), "chat.desktop", app("Chat", "Icon=no-such-icon-anywhere\n"));
    write(systemDir(), "mail.desktop", app("Mail", "Icon=" + env.root().toUtf8() + "/missing.svg\n"));
    write(systemDir(), "quiet.desktop", app("Quiet"));
    write(systemDir(), "editor.desktop", app("Editor", iconLine("editor", Qt::red)));
    InstalledApplications installed({systemDir(), userDir()});
    const QStringList lines = capturedLog([&] {
        // The first lookup of each round reads the folders. The setFolders() that ends the second
        // round is followed by no lookup, so it adds no reading and the count stays at two.
        for (int round = 0; round < 2; ++round) {
            for (const char* name : {"Chat", "Mail", "Quiet", "Editor"})
                installed.iconNamed(name);
            installed.iconForId("chat");
            // Read again, as after a change in the folders.
            installed.setFolders({systemDir()});
        }
    });
    EXPECT_EQ(installed.readCount(), 2);
    // Chat is asked for four times, twice by name and twice by id, and Mail twice, yet each gives
    // one line. Quiet names no icon and Editor's loads, so neither gives any.
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        R"(InstalledApplications info: No icon could be loaded for Chat (chat), whose entry names the icon "no-such-icon-anywhere")"))
        << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].contains(R"(Mail (mail), whose entry names the icon ")" + env.root() + "/missing.svg"))
        << lines[1].toStdString();
}

TEST_F(InstalledEntries, ReadsOnceUntilAFolderChanges) {
    write(systemDir(), "mail.desktop", app("Mail"));
    InstalledApplications installed({systemDir(), userDir()});
    QSignalSpy changed(&installed, &InstalledApplications::changed);
    // All 150 lookups must be served from one reading.
    for (int i = 0; i < 50; ++i) {
        installed.applications();
        installed.iconNamed("Mail");
        installed.iconForId("mail");
    }
    EXPECT_EQ(installed.readCount(), 1);

    // Next to the missing user folder: no reason to read again.
    write(env.dataHome(), "recently-used.xbel", "<xbel/>");
    // That no signal comes can only be seen by letting the event loop run for a while.
    runEventLoopFor(200);
    installed.applications();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(installed.readCount(), 1);

    // The steps run in order on the same folders, each starting from what the one before left:
    // mail and new, then new alone, then nothing, then vendor-tool. That last id is made of the
    // subfolder and the file name, joined by a dash.
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList expected;
    } changes[] = {
        {"the user's folder appears", [&] { write(userDir(), "new.desktop", app("New")); }, {"mail", "new"}},
        {"an entry is edited in place",
         [&] {
             QFile file(systemDir() + "/mail.desktop");
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("Hidden=true\n");
         },
         {"new"}},
        {"an entry is removed", [&] { QFile::remove(userDir() + "/new.desktop"); }, {}},
        {"a vendor subfolder is added",
         [&] { write(systemDir() + "/vendor", "tool.desktop", app("Tool")); },
         {"vendor-tool"}},
    };
    int reads = installed.readCount();
    for (const auto& c : changes) {
        // Forgets the signals of the step before, so that the wait below ends only on a new one.
        changed.clear();
        c.change();
        ASSERT_TRUE(waitUntil([&] { return changed.count() > 0; })) << c.what;
        EXPECT_EQ(ids(installed.applications()), c.expected) << c.what;
        // Several signals may come for one change, but the lookup after them reads just once.
        EXPECT_EQ(installed.readCount(), ++reads) << c.what;
    }
}

TEST_F(InstalledEntries, SharedReaderFollowsTheXdgFolders) {
    write(systemDir(), "first.desktop", app("First"));
    EXPECT_EQ(ids(InstalledApplications::shared().applications()), QStringList{"first"});
    // Moves the XDG folders while the shared reader already holds what it read from the first
    // ones.
    TempEnv other;
    write(other.dataDirs() + "/applications", "second.desktop", app("Second"));
    EXPECT_EQ(ids(InstalledApplications::shared().applications()), QStringList{"second"});
}

namespace {
// Global because a Qt message handler is a plain function and cannot carry state of its own.
int qtWarnings = 0;
void countWarnings(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtDebugMsg && type != QtInfoMsg) ++qtWarnings;
}

// Reads the folders as a user who may not read one of them, and ends with the number of warnings Qt gave.
[[noreturn]] void readAsAnotherUser(const QStringList& folders) {
    // The group goes first: once the user is no longer root, setgid would be refused. A failed
    // switch ends with 100, which the test does not accept.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    // Set before the reader is made, so that warnings from its constructor count too.
    qInstallMessageHandler(countWarnings);
    InstalledApplications apps(folders);
    apps.applications();
    ::_exit(qtWarnings);
}
} // namespace

// Qt's watcher warned about every folder it could not enter, at each reading.
TEST_F(InstalledEntries, AFolderThatCannotBeReadIsLeftUnwatchedWithoutAWord) {
    // This style runs the test binary again for the child instead of going on in a bare fork, so
    // the child passes through the lines up to EXPECT_EXIT itself and makes folders of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write(systemDir(), "editor.desktop", app("Editor"));
    const QString locked = env.root() + "/locked/applications";
    write(locked, "secret.desktop", app("Secret"));
    // The way to both application folders is opened to other users, so that the locked folder is
    // the one place the child is refused.
    for (const QString& folder : {env.root(), env.dataDirs(), systemDir(), env.root() + "/locked"})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    ::chmod(QFile::encodeName(systemDir() + "/editor.desktop").constData(), 0644);
    // Root reads every folder: the reading is done as nobody.
    EXPECT_EXIT(readAsAnotherUser({systemDir(), locked}), testing::ExitedWithCode(0), "");
}
