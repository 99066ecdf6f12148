/*
 * Exercises the lookup of desktop entries, the default folder list and the loading of icons
 * against real files in a temporary environment. The lookup tests write their entry files first
 * and construct the directory afterwards, then compare its answers as short id:icon strings. Order
 * carries meaning throughout: folders go from lowest to highest precedence, so the last entry of
 * an id is the one that wins. The icon tests that need a theme change Qt's process-wide theme
 * settings and put them back at their end.
 */
#include "platform/common/AppDirectory.h"

#include "common/CapturedLog.h"
#include "common/SpecialFile.h"
#include "common/TempEnv.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The extra text follows the Name line in the same group, so a test can add further keys or, as
// the oversized file does, a comment line.
QByteArray app(const QByteArray& name, const QByteArray& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own TempEnv
// and sees none of the entries another test wrote.
class AppDirectoryLookup : public ::testing::Test {
protected:
    QString systemDir() const { return env.dataDirs() + "/applications"; }
    QString userDir() const { return env.dataHome() + "/applications"; }

    // Parent folders are created first because relativePath may contain subfolders, as in
    // vendor/tool.desktop. A failed assertion returns from this helper only; the calling test
    // carries on.
    static void write(const QString& dir, const QString& relativePath, const QByteArray& contents) {
        const QString path = dir + "/" + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // An entry without an icon ends in a bare colon, so "one:" means the id one with an empty
    // icon.
    static QStringList describe(const QList<DesktopEntry>& entries) {
        QStringList out;
        for (const auto& entry : entries)
            out << entry.id + ":" + entry.icon;
        return out;
    }

    TempEnv env;
};

TEST_F(AppDirectoryLookup, UserEntryComesLastAndWinsTheId) {
    write(systemDir(), "editor.desktop", app("Editor", "Icon=system"));
    write(userDir(), "editor.desktop", app("Editor", "Icon=user"));
    const AppDirectory directory;
    // Both files have the id editor. The lookup by name lists both, system first, while
    // applications() keeps one entry per id, the user's.
    EXPECT_EQ(describe(directory.entriesNamed("Editor")), QStringList({"editor:system", "editor:user"}));
    EXPECT_EQ(describe(directory.applications()), QStringList({"editor:user"}));
    EXPECT_EQ(directory.entriesNamed("Editor").last().path, userDir() + "/editor.desktop");
}

TEST_F(AppDirectoryLookup, HiddenEntryShadowsLowerEntriesOfItsId) {
    // A subfolder's slash becomes a dash in the id, so this file and the user's flat
    // vendor-tool.desktop share the id vendor-tool, and the hidden one takes the system's entry
    // away.
    write(systemDir(), "vendor/tool.desktop", app("Tool", "Icon=vendor"));
    write(userDir(), "vendor-tool.desktop", "[Desktop Entry]\nHidden=true\n");
    // The opposite direction: a hidden entry in the lower folder does not suppress the user's
    // visible one of the same id.
    write(systemDir(), "kept.desktop", "[Desktop Entry]\nHidden=true\n");
    write(userDir(), "kept.desktop", app("Kept", "Icon=user"));
    write(userDir(), "self.desktop", app("Self", "Hidden=true\n"));
    const AppDirectory directory;
    EXPECT_TRUE(directory.entriesNamed("Tool").isEmpty());
    EXPECT_TRUE(directory.entriesNamed("Self").isEmpty());
    EXPECT_EQ(describe(directory.entriesNamed("Kept")), QStringList({"kept:user"}));
    EXPECT_EQ(describe(directory.applications()), QStringList({"kept:user"}));
}

TEST_F(AppDirectoryLookup, SubfolderIdsAndVisitingOrder) {
    write(systemDir(), "b.desktop", app("Same", "Icon=b"));
    write(systemDir(), "a.desktop", app("Same", "Icon=a"));
    write(systemDir(), "kde/deep/x.desktop", app("Same", "Icon=deep"));
    write(userDir(), "c.desktop", app("Same", "Icon=c"));
    const AppDirectory directory;
    // The a entry comes before b although b was written first, and the user's c comes after
    // kde-deep-x, so the order runs folder by folder rather than by id across all of them.
    EXPECT_EQ(describe(directory.entriesNamed("Same")),
              QStringList({"a:a", "b:b", "kde-deep-x:deep", "c:c"}));
}

TEST_F(AppDirectoryLookup, NameMatchIsExact) {
    write(systemDir(), "one.desktop", app("Mail", "Name[de]=Post\n"));
    write(systemDir(), "two.desktop", app("mail"));
    write(systemDir(), "three.desktop", app("Mail Client"));
    const AppDirectory directory;
    // The translated name Post, the lower-case mail and the longer Mail Client must each fail to
    // match; only the untranslated Name, compared with its case, counts.
    EXPECT_EQ(describe(directory.entriesNamed("Mail")), QStringList({"one:"}));
    EXPECT_TRUE(directory.entriesNamed("Post").isEmpty());
    EXPECT_TRUE(directory.entriesNamed("MAIL").isEmpty());
    EXPECT_TRUE(directory.entriesNamed("").isEmpty());
}

TEST_F(AppDirectoryLookup, SkipsFilesThatAreNotUsableEntries) {
    write(systemDir(), "link.desktop", "[Desktop Entry]\nType=Link\nName=Viewer\n");
    write(systemDir(), "broken.desktop", "\xff\xfe garbage = = [\n");
    write(systemDir(), "notes.txt", app("Viewer"));
    write(systemDir(), "upper.DESKTOP", app("Viewer"));
    // With its leading # the comment line alone is maxFileSize + 1 bytes, so the file is over the
    // limit although its contents are otherwise a valid entry.
    write(systemDir(), "huge.desktop", app("Viewer", "#" + QByteArray(DesktopEntry::maxFileSize, 'x')));
    write(systemDir(), "good.desktop", app("Viewer"));
    // This file lies five subfolders down and is not reached; the next one, four down, still is.
    write(systemDir(), "a/b/c/d/e/too-deep.desktop", app("Viewer"));
    write(systemDir(), "a/b/c/d/deep-enough.desktop", app("Viewer"));
    // The link leads back to the folder that holds it. Following it would find good.desktop again,
    // under an id such as loop-good.
    ASSERT_TRUE(QFile::link(systemDir(), systemDir() + "/loop"));
    ASSERT_TRUE(QDir(systemDir()).mkdir("folder.desktop"));
    const AppDirectory directory;
    // Files directly in a folder come ahead of those in its subfolders, which is why good precedes
    // a-b-c-d-deep-enough although its id sorts later.
    EXPECT_EQ(describe(directory.entriesNamed("Viewer")), QStringList({"good:", "a-b-c-d-deep-enough:"}));
}

TEST_F(AppDirectoryLookup, ApplicationsDropsNoDisplayAndSortsByName) {
    write(systemDir(), "z.desktop", app("alpha"));
    write(systemDir(), "y.desktop", app("Beta"));
    write(systemDir(), "x.desktop", app("Gamma", "NoDisplay=true\n"));
    write(userDir(), "w.desktop", app("Alpha"));
    const AppDirectory directory;
    // Plain byte order would put Beta ahead of alpha. Here both spellings of alpha come first, so
    // case does not separate names, and the ids w, z, y show that sorting does not go by file
    // name.
    EXPECT_EQ(describe(directory.applications()), QStringList({"w:", "z:", "y:"}));
    EXPECT_EQ(describe(directory.entriesNamed("Gamma")), QStringList({"x:"})) << "still findable by name";
}

TEST_F(AppDirectoryLookup, ExplicitFoldersAreUsedAsGiven) {
    write(env.root() + "/first", "same.desktop", app("Pick", "Icon=first"));
    write(env.root() + "/second", "same.desktop", app("Pick", "Icon=second"));
    // Later folders win, so naming first at the end makes its entry the one applications()
    // returns. The missing folder in the middle is passed over without disturbing the rest.
    const AppDirectory directory({env.root() + "/second", env.root() + "/missing", env.root() + "/first"});
    EXPECT_EQ(describe(directory.entriesNamed("Pick")), QStringList({"same:second", "same:first"}));
    EXPECT_EQ(describe(directory.applications()), QStringList({"same:first"}));
}

TEST(AppDirectoryDefaults, FollowTheXdgVariables) {
    TempEnv env;
    env.set("HOME", "/home/someone");
    const struct {
        std::optional<QByteArray> dataDirs;
        std::optional<QByteArray> dataHome;
        // Listed from lowest to highest precedence, hence the reverse of XDG_DATA_DIRS with the
        // user's folder last. An unset and an empty variable both give the defaults. From
        // "/a:relative/b:/c/::./d" the relative and empty parts drop out and the trailing slash
        // goes, leaving /c, /a and then the user's /h. A folder named twice stays once, and /h
        // keeps only its place as the user's folder. A list with nothing but relative parts does
        // not bring the defaults back.
        QStringList expected;
    } cases[] = {
        {std::nullopt,
         std::nullopt,
         {"/usr/share/applications", "/usr/local/share/applications",
          "/home/someone/.local/share/applications"}},
        {"",
         "",
         {"/usr/share/applications", "/usr/local/share/applications",
          "/home/someone/.local/share/applications"}},
        {"/a:relative/b:/c/::./d", "/h", {"/c/applications", "/a/applications", "/h/applications"}},
        {"/a", "relative", {"/a/applications", "/home/someone/.local/share/applications"}},
        {"/h:/a:/a/", "/h", {"/a/applications", "/h/applications"}},
        {"only/relative", "/h", {"/h/applications"}},
    };
    for (const auto& c : cases) {
        // One environment serves all the cases, so a missing value has to be unset explicitly or
        // the previous case's would remain.
        if (c.dataDirs)
            env.set("XDG_DATA_DIRS", *c.dataDirs);
        else
            env.unset("XDG_DATA_DIRS");
        if (c.dataHome)
            env.set("XDG_DATA_HOME", *c.dataHome);
        else
            env.unset("XDG_DATA_HOME");
        EXPECT_EQ(AppDirectory::defaultDirs(), c.expected) << c.dataDirs.value_or("(unset)").toStdString();
    }
}

TEST_F(AppDirectoryLookup, IconFromAbsolutePathOrTheme) {
    const QString png = env.root() + "/icon.png";
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    const QString themes = env.root() + "/icons";
    write(themes + "/quilltest", "index.theme",
          "[Icon Theme]\nName=quilltest\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\nType=Fixed\n");
    ASSERT_TRUE(QDir().mkpath(themes + "/quilltest/16x16/apps"));
    ASSERT_TRUE(image.save(themes + "/quilltest/16x16/apps/quill-test-app.png"));
    // Search paths and theme name belong to the whole process, so later tests would inherit this
    // theme. Only EXPECT checks stand between the change and the restoring calls, so a failed
    // check cannot skip them.
    const QStringList previousPaths = QIcon::themeSearchPaths();
    const QString previousTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName("quilltest");

    const auto iconFor = [](const QString& name) {
        DesktopEntry entry;
        entry.icon = name;
        return AppDirectory::icon(entry);
    };
    EXPECT_FALSE(iconFor(png).isNull());
    EXPECT_FALSE(iconFor("quill-test-app").isNull());
    EXPECT_TRUE(iconFor(env.root() + "/missing.png").isNull());
    EXPECT_TRUE(iconFor("quill-no-such-icon").isNull());
    // A relative path is neither an absolute file nor the plain name of a theme icon, so it gives
    // no icon.
    EXPECT_TRUE(iconFor("../quilltest/16x16/apps/quill-test-app").isNull());
    EXPECT_TRUE(iconFor("").isNull());

    QIcon::setThemeName(previousTheme);
    QIcon::setThemeSearchPaths(previousPaths);
}

// Qt opens a theme's icon file when the icon is first drawn, on the thread that draws it: a FIFO there
// would stop the program for good. Such a name is no icon, also where Qt would reach the FIFO by dropping
// a "-part" from the end of the name, or in a theme the one in use inherits.
TEST_F(AppDirectoryLookup, AThemeIconThatIsAFifoIsNoIcon) {
    const QString themes = env.root() + "/icons";
    write(themes + "/quilltest", "index.theme",
          "[Icon Theme]\nName=quilltest\nInherits=quillbase\nDirectories=16x16/apps\n"
          "[16x16/apps]\nSize=16\nType=Fixed\n");
    write(themes + "/quillbase", "index.theme",
          "[Icon Theme]\nName=quillbase\nDirectories=scalable/apps\n"
          "[scalable/apps]\nSize=48\nType=Scalable\n");
    ASSERT_TRUE(QDir().mkpath(themes + "/quilltest/16x16/apps"));
    ASSERT_TRUE(QDir().mkpath(themes + "/quillbase/scalable/apps"));
    const auto fifo = SpecialFile::Kind::fifo;
    ASSERT_EQ(SpecialFile::make(themes + "/quilltest/16x16/apps/quill-pipe.png", fifo), std::nullopt);
    ASSERT_EQ(SpecialFile::make(themes + "/quillbase/scalable/apps/quill-base-pipe.svg", fifo), std::nullopt);
    const QStringList previousPaths = QIcon::themeSearchPaths();
    const QString previousTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName("quilltest");

    // The first name is the FIFO's own, the second reaches it only once "-chat" is dropped, and
    // the third exists only in quillbase, which quilltest inherits.
    for (const char* name : {"quill-pipe", "quill-pipe-chat", "quill-base-pipe"}) {
        DesktopEntry entry;
        entry.icon = QString::fromLatin1(name);
        EXPECT_TRUE(AppDirectory::icon(entry).isNull()) << name;
    }

    QIcon::setThemeName(previousTheme);
    QIcon::setThemeSearchPaths(previousPaths);
}

// A picture file's icon must draw exactly as Qt's own reading of the file draws it, at any size asked,
// also when the file's name lies about its format.
TEST_F(AppDirectoryLookup, IconFilesDrawAsQtReadsThem) {
    // Colour and opacity both vary with position, so a shifted, flipped or differently scaled
    // result shows. The largest values are 39 * 6 = 234, 29 * 8 = 232 and 60 + 39 * 4 = 216, so
    // none overflows a byte.
    QImage gradient(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgba(x * 6, y * 8, 200, 60 + x * 4));
    const QString png = env.root() + "/gradient.png";
    const QString misnamed = env.root() + "/jpeg-inside.png";
    ASSERT_TRUE(gradient.save(png));
    ASSERT_TRUE(gradient.save(misnamed, "JPG"));
    for (const QString& path : {png, misnamed}) {
        DesktopEntry entry;
        entry.icon = path;
        const QIcon icon = AppDirectory::icon(entry);
        const QIcon qt(path);
        // Had Qt read nothing, two empty pictures would compare equal and the checks below would
        // prove nothing.
        ASSERT_FALSE(qt.isNull());
        // The sizes lie below, at and above the picture's own 40 x 30, so shrinking, exact use and
        // requests beyond its size are all compared.
        for (const QSize side : {QSize(16, 16), QSize(40, 30), QSize(64, 64)})
            for (const qreal dpr : {1.0, 2.0})
                EXPECT_EQ(icon.pixmap(side, dpr).toImage(), qt.pixmap(side, dpr).toImage())
                    << path.toStdString() << " at " << side.width() << " x " << side.height() << ", dpr "
                    << dpr;
    }
}

// An icon file that cannot be decoded is judged once, when its icon is made; Qt warned at every repaint.
TEST_F(AppDirectoryLookup, AnIconFileThatCannotBeDecodedIsNoIconAndWarnsAtMostOnce) {
    // The CRC-32 that ends each PNG chunk, worked out bit by bit. 0u - (value & 1) is all ones
    // when the lowest bit is set and zero otherwise, so the polynomial is mixed in only for set
    // bits. With a wrong checksum the oversized file could be refused for that instead of for its
    // dimensions.
    const auto crc = [](const QByteArray& bytes) {
        quint32 value = 0xFFFFFFFF;
        for (const char byte : bytes) {
            value ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                value = (value >> 1) ^ (0xEDB88320 & (0u - (value & 1)));
        }
        return ~value;
    };
    // Builds one PNG chunk: length, type, data, checksum. The length counts the data alone while
    // the checksum covers type and data. QDataStream writes big-endian by default, which is the
    // byte order PNG uses.
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream << quint32(data.size());
        out += type + data;
        // The first stream still stands at offset 4, behind the length, and would write over the
        // type; a second one opened for appending puts the checksum at the end.
        QDataStream tail(&out, QIODevice::Append);
        tail << crc(type + data);
        return out;
    };
    // Declares 20000 x 20000 pixels with 8 bits in each of four channels, which is 1.6 GB once
    // decoded, in a file of only 58 bytes.
    QByteArray header;
    QDataStream(&header, QIODevice::WriteOnly)
        << quint32(20000) << quint32(20000) << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    const QByteArray signature = "\x89PNG\r\n\x1a\n";
    const std::pair<const char*, QByteArray> files[] = {
        {"oversized.png", signature + chunk("IHDR", header) + chunk("IDAT", "x") + chunk("IEND", {})},
        {"broken.png", signature + "not a picture at all"},
    };
    for (const auto& [name, bytes] : files) {
        write(env.root(), name, bytes);
        DesktopEntry entry;
        entry.icon = env.root() + "/" + name;
        QIcon icon;
        const QStringList made = capturedLog([&] { icon = AppDirectory::icon(entry); });
        EXPECT_TRUE(icon.isNull()) << name;
        EXPECT_LE(made.size(), 1) << name << ": " << made.join('\n').toStdString();
        // Several draws are made because a warning tied to painting would come with each of them;
        // after the icon is made, not even one is accepted.
        const QStringList painted = capturedLog([&] {
            for (int i = 0; i < 3; ++i)
                icon.pixmap(32, 32);
        });
        EXPECT_TRUE(painted.isEmpty()) << name << ": " << painted.join('\n').toStdString();
    }
}

} // namespace
