/*
 * Checks how AppConfig keeps the settings in memory and the property list on disk in step. Each
 * test changes one side, through a save, a direct write to the file or a new pointer size, then
 * loads, saves or quits and compares memory, file bytes, printed messages and the fake overlay.
 * The rules under test are that a readable file wins over unsaved edits in memory, that an
 * unreadable file is moved aside with its bytes intact, and that a change the disk refused stays
 * pending until a write succeeds. The last tests follow the numbers from the settings into the
 * overlay sizes and the timer look.
 */
#include "settings/AppConfig.h"

#include "common/BinaryPlist.h"
#include "common/SmallFileSystem.h"
#include "common/SpecialFile.h"
#include "common/TempEnv.h"
#include "fakes/FakeOverlayModel.h"
#include "fakes/FakePointerSize.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/PlistValue.h"
#include "settings/NotificationNames.h"
#include "settings/OverlaySizes.h"
#include "settings/SettingsCoder.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test its own configuration folder, pointer reading and overlay. Tests steer AppConfig
// from outside by assigning pointer or by writing the file, and look at the result through
// overlay.current and fileDict().
class SettingsStorage : public ::testing::Test {
protected:
    // The fake reader gets the address of pointer, not its value, so a test that assigns pointer
    // changes what the next load or sync reads.
    SettingsStorage()
        : config(std::make_unique<FakePointerSize>(&pointer)) {
        config.setOverlayModel(&overlay);
    }

    QString path() const { return env.configHome() + "/Quillmere.plist"; }
    // A file that cannot be opened gives empty bytes, so a caller cannot tell a missing file from
    // an empty one here.
    QByteArray fileBytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Parses the file anew at each call and keeps the result in stored, so that the returned
    // reference outlives the call. The next call replaces stored, so a dictionary taken earlier
    // must not be used after it.
    const PlistDict& fileDict() {
        stored = PlistValue::fromXml(fileBytes());
        return stored->toDict();
    }
    // Goes round AppConfig and so stands for an edit made by a person or another program. A failed
    // ASSERT leaves only this helper, and the test itself runs on.
    void writeFile(const QByteArray& bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeSettings(const Settings& settings) { writeFile(SettingsCoder::toXml(settings)); }
    QStringList brokenCopies() const {
        return QDir(env.configHome()).entryList({"Quillmere.plist.broken-*"}, QDir::Files);
    }

    // env is declared first so that the temporary folder is in place when config is made. pointer
    // and overlay come before config because config is handed their addresses, and they are
    // destroyed after it.
    TempEnv env;
    PointerSizeReading pointer{PointerSizeReading::Kind::size, 1.0};
    FakeOverlayModel overlay;
    AppConfig config;
    std::optional<PlistValue> stored;
};

// For keys known to be present: find() gives a null pointer for an absent key, and this
// dereferences it.
std::int64_t integer(const PlistDict& dict, const char* key) {
    return dict.find(key)->toInt64();
}

Settings withOneApp(const QString& bundleID, const QString& displayName) {
    WatchedApp app;
    app.bundleID = bundleID;
    app.displayName = displayName;
    Settings settings;
    settings.cursorAppList = {app};
    return settings;
}

// The line and column where a marker first stands in an ASCII file, as a refusal says them.
QString placeOf(const QByteArray& bytes, const QByteArray& marker) {
    const qsizetype at = bytes.indexOf(marker);
    return QStringLiteral("line %1, column %2")
        .arg(bytes.left(at).count('\n') + 1)
        .arg(at - bytes.lastIndexOf('\n', at));
}
} // namespace

// A missing file is no error: the load prints nothing and writes the defaults, the pointer size
// and the three default shortcuts. Placement is normalised one load later, because that step
// follows a successful read.
TEST_F(SettingsStorage, FirstLoadCreatesTheFileWithDefaultsSizesAndShortcuts) {
    testing::internal::CaptureStdout();
    const Settings loaded = config.loadSettings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const PlistDict& dict = fileDict();
    EXPECT_EQ(dict.find("cursorSizeFactor")->toDouble(), 1.0);
    EXPECT_EQ(dict.find("lastAppliedCursorSizeFactor")->toDouble(), 1.0);
    EXPECT_EQ(dict.find("cursorAppsPlacementAngle"), nullptr) << "normalised only after a successful read";
    EXPECT_EQ(dict.find("spotlightEffectShortcut"), nullptr);
    const struct {
        const char* key;
        int identifier, keyCode;
    } shortcuts[] = {{"cursorAppListShortcut", 0, 126},
                     {"centerCursorShortcut", 2, 41},
                     {"clearAppIconsShortcut", 3, 125}};
    for (const auto& s : shortcuts) {
        const PlistDict& shortcut = dict.find(s.key)->toDict();
        EXPECT_EQ(integer(shortcut, "identifier"), s.identifier);
        EXPECT_EQ(integer(shortcut, "keyCode"), s.keyCode);
        EXPECT_EQ(integer(shortcut, "modifierFlags"), 0x120000);
        EXPECT_EQ(integer(shortcut, "acquisitionPolicy"), 0);
    }
    // 67 + 1 + 3 = 71 keys. A setting added with a default value changes the first number, so this
    // line has to change with it.
    EXPECT_EQ(dict.items().size(), 67u + 1u + 3u) << "defaults, lastAppliedCursorSizeFactor, three shortcuts";
    EXPECT_EQ(overlay.current.iconSize, 16);
    EXPECT_EQ(overlay.current.clockSize, 16);

    // Now there is a file to read, so this load normalises the placement and writes it back.
    config.loadSettings();
    EXPECT_EQ(fileDict().find("cursorAppsPlacementAngle")->toDouble(), 150) << "the next load normalises";
    EXPECT_EQ(fileDict().find("cursorAppsPlacementDistance")->toDouble(), 4);
    // Once normalised the settings are stable: another load gives the same values, so neither
    // operand depends on which is evaluated first.
    EXPECT_TRUE(config.loadSettings() == config.loadSettings());
}

TEST_F(SettingsStorage, HandEditsAreTakenOverAndUnknownKeysDropped) {
    config.loadSettings();
    QByteArray bytes = fileBytes();
    // The pattern must match the writer's layout to the byte, with a newline and a tab between key
    // and value. Otherwise nothing is replaced and the check for 420 fails.
    bytes.replace("<key>spotlightDiameter</key>\n\t<integer>300</integer>",
                  "<key>spotlightDiameter</key>\n\t<integer>420</integer>\n\t<key>mystery</key><true/>");
    writeFile(bytes);
    EXPECT_EQ(config.loadSettings().spotlightDiameter, 420);
    // The load decodes into Settings, which has no place for the unknown key, and writes the file
    // again because the result differs from the bytes read.
    EXPECT_FALSE(fileBytes().contains("mystery"));
}

// Loads happen whenever a window opens; a file that already says what memory holds is left alone (same
// file, same time), while a changed pointer size is still written.
TEST_F(SettingsStorage, LoadingRewritesTheFileOnlyWhenSomethingChanged) {
    // The first loads write the defaults, then the pointer size, then the normalised placement.
    for (int i = 0; i < 3; ++i)
        config.loadSettings();
    // Two signs of a write are compared: a new inode shows a file replaced by another one, and a
    // new modification time shows one written in place.
    struct stat before {};
    ASSERT_EQ(stat(path().toLocal8Bit().constData(), &before), 0);
    config.loadSettings();
    struct stat after {};
    ASSERT_EQ(stat(path().toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // The file is unchanged, yet the load has to write, because the pointer now reads 2.0 where
    // the file says 1.0.
    pointer = {PointerSizeReading::Kind::size, 2.0};
    config.loadSettings();
    EXPECT_EQ(fileDict().find("cursorSizeFactor")->toDouble(), 2.0);
    EXPECT_EQ(fileDict().find("lastAppliedCursorSizeFactor")->toDouble(), 2.0);
}

// A load may take what the last load or save made of the same bytes; the file still decides.
TEST_F(SettingsStorage, ALoadAfterASaveSeesAnEditElsewhereAndForgetsOneInMemory) {
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 111; });
    // Changed without a save, so nothing is pending and the file's 111 replaces the 5 at the next
    // load.
    config.settings.spotlightDiameter = 5;
    EXPECT_EQ(config.loadSettings().spotlightDiameter, 111) << "an edit in memory that was never saved";
    // Starts from what the load put back in memory, so the file written below differs from the
    // saved one in the diameter alone.
    Settings edited = config.settings;
    edited.spotlightDiameter = 222;
    writeSettings(edited);
    EXPECT_EQ(config.loadSettings().spotlightDiameter, 222) << "a person edited the file";
    EXPECT_EQ(config.loadSettings().spotlightDiameter, 222);
}

// A deleted file is not taken for a first start: memory still holds 111, and that is written, not
// the default.
TEST_F(SettingsStorage, DeletedFileIsWrittenBackFromMemory) {
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 111; });
    QFile::remove(path());
    EXPECT_EQ(config.loadSettings().spotlightDiameter, 111);
    EXPECT_EQ(integer(fileDict(), "spotlightDiameter"), 111);
}

TEST_F(SettingsStorage, UndecodableFileIsMovedAsideAndTheProgramGoesOn) {
    // 500 differs from the 300 in the file's defaults, so the checks can tell memory that was kept
    // from values taken out of the refused file.
    Settings mine;
    mine.spotlightDiameter = 500;
    config.settings = mine;
    QByteArray original = SettingsCoder::toXml(Settings());
    // Renaming the key leaves the XML well-formed but takes away a required key, so the refusal
    // comes from decoding the settings and not from the XML parser.
    original.replace("<key>spotlightDiameter</key>", "<key>spotlightDiameterX</key>");
    writeFile(original);

    testing::internal::CaptureStdout();
    const Settings loaded = config.loadSettings();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The property list cannot be read: the required key is missing (line "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(", in <dict> under the key \"spotlightDiameter\")."), std::string::npos) << out;
    EXPECT_NE(out.find("Moved the unreadable settings file aside"), std::string::npos) << out;
    EXPECT_EQ(loaded.spotlightDiameter, 500) << "the in-memory settings stay in force";

    const QStringList copies = brokenCopies();
    ASSERT_EQ(copies.size(), 1);
    QFile copy(env.configHome() + "/" + copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original) << "nothing of the user's file is lost";
    // After the move the same load writes a new file from memory, so the next start finds a
    // readable one.
    EXPECT_EQ(integer(fileDict(), "spotlightDiameter"), 500);
}

// Runs one refusal after another through the same config. In each case the file must be renamed
// with its bytes intact, the message must name the copy and the exact reason, and a readable file
// must take its place.
TEST_F(SettingsStorage, AFileMovedAsideSaysWhyAndKeepsItsBytes) {
    const Settings withApp = withOneApp(QStringLiteral("org.example.Cafe"), QStringLiteral("Café"));
    QByteArray latin1 = SettingsCoder::toXml(withApp);
    // Puts the single Latin-1 byte for é in place of its two UTF-8 bytes. The string is then
    // invalid as UTF-8 while the markup around it stays as it was.
    latin1.replace("Caf\xC3\xA9", "Caf\xE9");
    // An opacity of no number would hide the items.
    const auto opacity = [](const QString& element) {
        // The first group keeps the key and the white space after it, and only the element behind
        // them is exchanged. The layout of the file therefore stays the writer's, and placeOf()
        // can find the new element.
        return QString::fromUtf8(SettingsCoder::toXml(Settings()))
            .replace(QRegularExpression("(<key>cursorAdditionsDefaultOpacity</key>\\s*)<real>[^<]*</real>"),
                     "\\1" + element)
            .toUtf8();
    };
    // Relies on the default diameter being written as 300, and replaces every element with exactly
    // that text.
    const auto diameter = [](const QByteArray& element) {
        QByteArray bytes = SettingsCoder::toXml(Settings());
        return bytes.replace("<integer>300</integer>", element);
    };
    // Builds the full sentence from its parts. Nothing stands between %2 and %3, so where has to
    // bring its own leading comma. The three arguments are filled in by one call, so a percent
    // sign in one of them is not taken for a placeholder.
    const auto refused = [](const QByteArray& bytes, const QByteArray& marker, const QString& why,
                            const QString& where) {
        return QStringLiteral("The property list cannot be read: %1 (%2%3).")
            .arg(why, placeOf(bytes, marker), where);
    };
    const QString opacityKey = QStringLiteral(" under the key \"cursorAdditionsDefaultOpacity\"");
    const QString diameterKey = QStringLiteral(" under the key \"spotlightDiameter\"");
    // Empty permissions leave the file as it was written. why is the text that must follow the
    // name of the copy in the message.
    const struct {
        QByteArray bytes;
        QFileDevice::Permissions permissions;
        QString why;
    } cases[] = {
        {QByteArray("\x00\xff garbage", 10),
         {},
         // Two bytes that begin with a NUL are read as UTF-16, as expat detects it.
         "The property list cannot be read: not well-formed (invalid token) (line 1, column 2)."},
        {QByteArray(SettingsFile::maxSize + 10, 'x'), {}, "The settings file is too large."},
        {latin1,
         {},
         refused(latin1, "\xE9", "the byte 0xe9 is not UTF-8",
                 ", in <string>" + QStringLiteral(" under the key \"cursorAppList[0].displayName\""))},
        {toBinaryPlist(SettingsCoder::toXml(withApp)),
         {},
         "The data is a binary property list, not an XML property list."},
        {SettingsCoder::toXml(Settings()), QFileDevice::WriteOwner, "Permission denied"},
        {opacity("<real>abc</real>"),
         {},
         refused(opacity("<real>abc</real>"), "<real>abc",
                 "the text of <real>abc</real> is not a real number", ", in <real>" + opacityKey)},
        {opacity("<real></real>"),
         {},
         refused(opacity("<real></real>"), "<real></real>", "the text of <real></real> is not a real number",
                 ", in <real>" + opacityKey)},
        {diameter("<integer/>"),
         {},
         refused(diameter("<integer/>"), "<integer/>", "the text of <integer></integer> is not an integer",
                 ", in <integer>" + diameterKey)},
        {diameter("<integer>0x12C</integer>"),
         {},
         refused(diameter("<integer>0x12C</integer>"), "<integer>0x12C",
                 "\"0x12C\" is not a decimal integer within 64 bits", ", in <integer>" + diameterKey)},
        {diameter("<string>300</string>"),
         {},
         refused(diameter("<string>300</string>"), "<string>300", "expected an integer but found a string",
                 ", in <string>" + diameterKey)},
    };
    for (const auto& c : cases) {
        if (c.permissions && ::geteuid() == 0) continue; // root reads whatever the permissions say
        writeFile(c.bytes);
        if (c.permissions) QFile::setPermissions(path(), c.permissions);
        // Copies from earlier cases stay in the folder, so the new one is found as the name that
        // was not there before the load.
        const QStringList before = brokenCopies();
        testing::internal::CaptureStdout();
        config.loadSettings();
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
        const QStringList copies = brokenCopies();
        ASSERT_EQ(copies.size(), before.size() + 1) << c.why.toStdString();
        const QString copy = *std::find_if(copies.begin(), copies.end(),
                                           [&](const QString& name) { return !before.contains(name); });
        EXPECT_TRUE(out.contains("Moved the unreadable settings file aside to " + env.configHome() + "/" +
                                 copy + ": " + c.why))
            << out.toStdString();
        QFile kept(env.configHome() + "/" + copy);
        // The copy of the write-only case keeps its mode when it is moved, so it has to be made
        // readable before its bytes can be compared.
        kept.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes) << c.why.toStdString();
        EXPECT_NO_THROW(fileDict()) << "a readable file takes its place";
        // These three bytes are U+FFFD in UTF-8, the character a lenient decoder puts in place of
        // invalid input. Finding them would mean that damaged text had been taken into memory and
        // stored.
        EXPECT_FALSE(fileBytes().contains("\xEF\xBF\xBD")) << "no replacement characters are written";
    }
}

// An editor's note in the file, whatever it holds and wherever it is, is no setting: the file reads as it is,
// and a CDATA section inside an element is its text.
TEST_F(SettingsStorage, ACommentInTheFileIsAComment) {
    // The three numbers differ from the ones put in below, so a reader that skipped an annotated
    // element or kept the old value would be noticed.
    Settings mine;
    mine.spotlightDiameter = 300;
    mine.spotlightBlurAmount = 2;
    mine.spotlightBorderWidth = 4;
    QByteArray annotated = SettingsCoder::toXml(mine);
    // Puts the note at the start of every dictionary, nested ones included. It holds an element
    // that would be refused if it were read as data, since 0x12C is not a decimal integer.
    annotated.replace("<dict>", "<dict><!-- was <integer>0x12C</integer> -->");
    const auto replaceValue = [&annotated](const QByteArray& key, const QByteArray& element) {
        // The two alternatives cover <real>4</real> and the empty form <true/>, in which booleans
        // are written.
        const QRegularExpression value("(<key>" + key + "</key>\\s*)<[a-z]+(>[^<]*</[a-z]+>|/>)");
        ASSERT_TRUE(value.match(QString::fromUtf8(annotated)).hasMatch()) << key.constData();
        annotated = QString::fromUtf8(annotated).replace(value, "\\1" + element).toUtf8();
    };
    replaceValue("spotlightDiameter", "<integer><!-- was 300 -->250</integer>");
    replaceValue("spotlightBlurAmount", "<real>3.5<!-- note --></real>");
    replaceValue("spotlightBorderWidth", "<real><![CDATA[7.5]]></real>");
    replaceValue("moveSpotlightWithCursor", "<false><!-- was true --></false>");
    writeFile(annotated);
    testing::internal::CaptureStdout();
    const Settings read = config.loadSettings();
    // A refused file would print a message and leave a copy, so silence and an empty list show
    // that the file was read and not replaced from memory.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(brokenCopies().isEmpty());
    EXPECT_EQ(read.spotlightDiameter, 250);
    EXPECT_EQ(read.spotlightBlurAmount, 3.5);
    EXPECT_EQ(read.spotlightBorderWidth, 7.5);
    EXPECT_FALSE(read.moveSpotlightWithCursor);
    EXPECT_EQ(fileDict().find("spotlightBlurAmount")->toDouble(), 3.5) << "written back as read";
}

// A name that begins with U+FEFF is the name the file holds, through every later write.
TEST_F(SettingsStorage, AStringThatBeginsWithAByteOrderMarkKeepsIt) {
    writeSettings(withOneApp(QStringLiteral("\uFEFFfoo.desktop"), QStringLiteral("\uFEFFFoo")));
    // The literal is split because a hexadecimal escape takes as many digits as follow it, and the
    // f of foo would become part of \xBF.
    ASSERT_TRUE(fileBytes().contains("<string>\xEF\xBB\xBF"
                                     "foo.desktop</string>"));
    // Joins both names so that one comparison checks them. Without exactly one app it gives an
    // empty string, which fails the comparison instead of reaching front() of an empty list.
    const auto readApp = [this] {
        const Settings read = config.loadSettings();
        return read.cursorAppList && read.cursorAppList->size() == 1
                   ? read.cursorAppList->front().bundleID + u'|' + read.cursorAppList->front().displayName
                   : QString();
    };
    EXPECT_EQ(readApp(), QStringLiteral("\uFEFFfoo.desktop|\uFEFFFoo"));
    // Changes another setting so that the whole file is encoded again from memory, where the mark
    // must have survived the load.
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 111; });
    EXPECT_TRUE(fileBytes().contains("<string>\xEF\xBB\xBF"
                                     "foo.desktop</string>"))
        << fileBytes().constData();
    EXPECT_EQ(readApp(), QStringLiteral("\uFEFFfoo.desktop|\uFEFFFoo"));
}

TEST_F(SettingsStorage, AFullDiskLeavesTheFileAsItWasAndSaysSo) {
    // Mounted before the first save, since a mount hides what the folder held until then. Where
    // mounting is not possible the test is skipped, not failed.
    const SmallFileSystem disk(env.configHome());
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 123; });
    const QByteArray before = fileBytes();
    ASSERT_TRUE(before.contains("<integer>123</integer>"));
    disk.fill();

    testing::internal::CaptureStdout();
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 456; });
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(fileBytes(), before) << "the old file is untouched";
    ASSERT_FALSE(out.isEmpty());
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("Could not write the settings file " + path() + ": ") &&
                    line.contains("No space left on device"))
            << line.toStdString();
    // Hidden files are listed too, so a temporary file with a leading dot would show. The other
    // entry, filler, is what fill() left there.
    EXPECT_EQ(QDir(env.configHome()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(' '),
              "Quillmere.plist filler")
        << "no temporary file is left behind";
    EXPECT_EQ(config.settings.spotlightDiameter, 456) << "the change stays in memory";

    // A second AppConfig has none of the first one's memory, so its 123 can come from the file
    // alone.
    AppConfig nextStart(std::make_unique<FakePointerSize>(&pointer));
    EXPECT_EQ(nextStart.loadSettings().spotlightDiameter, 123) << "the next start reads the old file";
    EXPECT_TRUE(brokenCopies().isEmpty());
}

// What the user set while the disk was full is stored by the next write that succeeds, whatever it
// stores, or at quit; until then every load keeps it and says why it is not stored.
TEST_F(SettingsStorage, AChangeTheFileCouldNotTakeIsWrittenLater) {
    const SmallFileSystem disk(env.configHome());
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    // Counts changes of the unsaved reason, not failed writes: 1 when it appears, still 1 when the
    // next write fails for the same reason, 2 when it goes away.
    int posts = 0;
    const auto watching = NotificationCenter::defaultCenter().observe(
        NotificationNames::unsavedSettingsDidChange, [&posts] { ++posts; });
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 123; });
    EXPECT_FALSE(config.unsavedReason());
    disk.fill();

    testing::internal::CaptureStdout();
    // The result holds the reason when the write failed and is empty when the change was stored,
    // so a true value here means failure.
    const AppConfig::WriteError error = config.saveSettings([](Settings& s) { s.spotlightDiameter = 456; });
    ASSERT_TRUE(error);
    EXPECT_EQ(config.unsavedReason(), error);
    EXPECT_TRUE(error->contains("No space left on device")) << error->toStdString();
    EXPECT_EQ(posts, 1);
    // The readable file still says 123. A load would normally take that, but a pending change
    // outranks the file until it is stored.
    EXPECT_EQ(config.loadSettings().spotlightDiameter, 456) << "a load keeps what the file could not take";
    EXPECT_FALSE(config.reloadFromFile()) << "nor does the file replace it";
    EXPECT_EQ(config.settings.spotlightDiameter, 456);
    // Adds a second pending change to the first. Both have to survive until the disk has room.
    EXPECT_TRUE(config.saveSettings([](Settings& s) { s.mouseMoveTolerance = 7; }));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(posts, 1) << "the same reason, said once";

    disk.makeRoom();
    // A save of a third, unrelated setting is the first to succeed, and it must take the two
    // pending changes along.
    EXPECT_FALSE(config.saveSettings([](Settings& s) { s.cursorAdditionShowClock = true; }));
    EXPECT_FALSE(config.unsavedReason());
    EXPECT_EQ(posts, 2);
    // Decoded from the file, because memory would show 456 even if nothing had been stored. This
    // local hides the fixture's member of the same name.
    const Settings stored = SettingsCoder::fromXml(fileBytes());
    EXPECT_EQ(stored.spotlightDiameter, 456);
    EXPECT_EQ(stored.mouseMoveTolerance, 7);
    EXPECT_EQ(stored.cursorAdditionShowClock, true);

    disk.fill();
    testing::internal::CaptureStdout();
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 789; });
    testing::internal::GetCapturedStdout();
    // No save or load comes between making room and quitting, so the 789 can reach the file only
    // through writeBeforeQuit().
    disk.makeRoom();
    config.writeBeforeQuit();
    EXPECT_EQ(SettingsCoder::fromXml(fileBytes()).spotlightDiameter, 789) << "written at quit";
    EXPECT_FALSE(config.unsavedReason());

    // Memory holds 789 and the file now 222. With nothing pending, quitting must not write memory
    // over the file.
    Settings edited = config.settings;
    edited.spotlightDiameter = 222;
    writeSettings(edited);
    config.writeBeforeQuit();
    EXPECT_EQ(SettingsCoder::fromXml(fileBytes()).spotlightDiameter, 222)
        << "with every change stored, a person's edit stays";
}

// The show-and-hide command writes without a load; what it changed on a full disk is pending as a pane's
// change is, and a hand edit of other keys made meanwhile is taken over with it.
TEST_F(SettingsStorage, AChangePendingOverAHandEditKeepsBoth) {
    const SmallFileSystem disk(env.configHome());
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    config.saveSettings([](Settings& s) { s.cursorAppListActive = true; });
    disk.fill();
    testing::internal::CaptureStdout();
    // Reports failure as saveSettings() does. From here memory says false and the file says true.
    EXPECT_TRUE(config.writeChange([](Settings& s) { s.cursorAppListActive = false; }));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(config.unsavedReason()) << "the hidden items are not stored yet";
    EXPECT_EQ(SettingsCoder::fromXml(fileBytes()).cursorAppListActive, true);

    disk.makeRoom();
    // The edit starts from the file, so it carries the old true along with the new tolerance.
    // Storing either side whole would lose a change: memory lacks the 55, and the file lacks the
    // false. Only the settings changed by the pending write may override the file.
    Settings edited = SettingsCoder::fromXml(fileBytes());
    edited.mouseMoveTolerance = 55;
    writeSettings(edited);
    config.writeBeforeQuit();
    Settings stored = SettingsCoder::fromXml(fileBytes());
    EXPECT_EQ(stored.cursorAppListActive, false) << "written at quit";
    EXPECT_EQ(stored.mouseMoveTolerance, 55) << "with the edit";
    EXPECT_FALSE(config.unsavedReason());

    disk.fill();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(config.writeChange([](Settings& s) { s.cursorAppListActive = true; }));
    testing::internal::GetCapturedStdout();
    disk.makeRoom();
    // The same merge once more, this time started by a load instead of a quit, with the pending
    // value turned round to true.
    edited = SettingsCoder::fromXml(fileBytes());
    edited.spotlightDiameter = 404;
    writeSettings(edited);
    const Settings loaded = config.loadSettings();
    EXPECT_EQ(loaded.spotlightDiameter, 404) << "a load takes the edit over";
    EXPECT_EQ(loaded.cursorAppListActive, true) << "and keeps the pending change";
    stored = SettingsCoder::fromXml(fileBytes());
    EXPECT_EQ(stored.cursorAppListActive, true) << "which the load's own write stored";
    EXPECT_EQ(stored.spotlightDiameter, 404);
}

TEST_F(SettingsStorage, AFolderInPlaceOfTheFileReportsWriteErrors) {
    // Makes a folder with the name of the settings file, so the file can be neither read nor
    // written.
    QDir().mkpath(path());
    testing::internal::CaptureStdout();
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 222; });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not write the settings file"), std::string::npos) << out;
    EXPECT_EQ(config.settings.spotlightDiameter, 222) << "the change stays in memory";
    EXPECT_TRUE(QFileInfo(path()).isDir()) << "a folder is never moved aside";
}

// A settings file that is, or links to, a FIFO or a device is never written through or over: the program
// goes on with what it has and says why once, and the pane that asked for a write shows it.
TEST_F(SettingsStorage, AFifoOrADeviceInPlaceOfTheFileIsNeverWrittenAndWhySaidOnce) {
    for (const auto kind : {SpecialFile::Kind::fifo, SpecialFile::Kind::device}) {
        for (const bool linked : {true, false}) {
            const QString what = SpecialFile::name(kind) + (linked ? " behind a link" : "");
            // The linked node lies outside the configuration folder, under a name for its kind, so
            // the folder's listing below holds the link alone.
            const QString node = linked ? env.root() + "/node-" + what.left(4) : path();
            if (const auto why = SpecialFile::make(node, kind)) GTEST_SKIP() << why->toStdString();
            if (linked) {
                ASSERT_TRUE(QFile::link(node, path()));
            }
            // A fresh object for each combination, since the reason already given and the pending
            // change belong to it and would silence the next round.
            AppConfig start(std::make_unique<FakePointerSize>(&pointer));

            testing::internal::CaptureStdout();
            // Load, save, load and quit each give the program an occasion to touch the file or to
            // speak, and together they may print one line.
            start.loadSettings();
            const AppConfig::WriteError error =
                start.saveSettings([](Settings& s) { s.spotlightDiameter = 222; });
            start.loadSettings();
            start.writeBeforeQuit();
            const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());

            // The node must still be what it was, and the link must still be a link. A write that
            // renamed a new file over either would leave a regular file here.
            EXPECT_EQ(SpecialFile::kindAt(node), SpecialFile::name(kind)) << what.toStdString();
            EXPECT_EQ(SpecialFile::kindAt(path()), linked ? "link" : SpecialFile::name(kind));
            ASSERT_TRUE(error.has_value()) << what.toStdString();
            EXPECT_TRUE(error->startsWith("Could not write the settings file " + path() + ": It is ") &&
                        error->contains("regular file"))
                << error->toStdString();
            EXPECT_EQ(start.unsavedReason(), error) << "what the pane that asked shows";
            EXPECT_EQ(out.count(*error), 1) << out.toStdString();
            EXPECT_EQ(out.count('\n'), 1) << "nothing else said: " << out.toStdString();
            EXPECT_EQ(start.settings.spotlightDiameter, 222) << "the change stays in memory";
            EXPECT_TRUE(brokenCopies().isEmpty());
            // The System filter is needed because QDir leaves FIFOs and devices out without it.
            // Hidden makes a temporary dot file count as well.
            EXPECT_EQ(QDir(env.configHome()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 1)
                << "no temporary file is left behind";
            QFile::remove(path());
        }
    }
}

// Integers of 2^63 and more are large, and every number is then read as any out-of-range one; presets
// that are not finite are absent. What is written back holds no negative opacity, nan or inf.
TEST_F(SettingsStorage, HugeIntegersAndNonFinitePresetsAreWrittenBackAsTheyWereRead) {
    QByteArray bytes = SettingsCoder::toXml(Settings());
    // Replaces key and value together and puts the key back itself. The dot has to match newlines
    // because an array is written over several lines, and the lazy match stops at the first
    // closing tag.
    const auto replaceValue = [&bytes](const QString& key, const QString& value) {
        const QRegularExpression stored("<key>" + key +
                                            "</key>\\s*(<array>.*?</array>|<[a-z]+>[^<]*</[a-z]+>)",
                                        QRegularExpression::DotMatchesEverythingOption);
        QString text = QString::fromUtf8(bytes);
        ASSERT_TRUE(text.contains(stored)) << key.toStdString();
        text.replace(stored, "<key>" + key + "</key>" + value);
        bytes = text.toUtf8();
    };
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, and the next
    // number exceeds 64 bits altogether. Both come out as an opacity of 1.0 instead of wrapping to
    // a negative one.
    replaceValue("cursorAdditionsDefaultOpacity", "<integer>9223372036854775808</integer>");
    replaceValue("cursorAdditionsMotionOpacity", "<integer>99999999999999999999999</integer>");
    // Of the four entries only 90 is finite, so the list is read as {90}.
    replaceValue("timerPresets", "<array><real>nan</real><integer>90</integer><real>inf</real>"
                                 "<real>-inf</real></array>");
    writeFile(bytes);

    const Settings loaded = config.loadSettings();
    EXPECT_EQ(loaded.cursorAdditionsDefaultOpacity, 1.0);
    EXPECT_EQ(loaded.cursorAdditionsMotionOpacity, 1.0);
    EXPECT_EQ(loaded.timerPresets, QList<double>{90});
    const PlistDict& dict = fileDict();
    EXPECT_EQ(dict.find("cursorAdditionsDefaultOpacity")->toDouble(), 1.0);
    EXPECT_EQ(dict.find("cursorAdditionsMotionOpacity")->toDouble(), 1.0);
    const QByteArray written = fileBytes();
    // Searches the whole text, keys included, so a setting whose name contains either sequence
    // would make this fail as well.
    EXPECT_FALSE(written.contains("nan") || written.contains("inf")) << written.constData();
}

// Said once however often the settings are written (each load and change writes).
TEST_F(SettingsStorage, NoSettingsFolderKeepsWorkingInMemory) {
    // Set after config was made: the folder is looked up when it is needed, not once at
    // construction.
    env.set("XDG_CONFIG_HOME", "");
    env.set("HOME", "");
    testing::internal::CaptureStdout();
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 333; });
    config.saveSettings([](Settings& s) { s.spotlightDiameter = 334; });
    config.writeBeforeQuit();
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    // Two saves and the quit each meet the same obstacle, and the message still appears once.
    EXPECT_EQ(printed.count("There is no settings folder: set HOME or XDG_CONFIG_HOME."), 1)
        << printed.toStdString();
    EXPECT_EQ(config.loadSettings().spotlightDiameter, 334);
}

TEST_F(SettingsStorage, ClearedDefaultShortcutComesBackAtTheNextLoad) {
    config.saveSettings([](Settings& s) {
        s.centerCursorShortcut.reset();
        s.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x100000, {}};
    });
    EXPECT_EQ(fileDict().find("centerCursorShortcut"), nullptr) << "the save writes what the writer set";
    // The load fills in the missing default, key code 41 as at a first start. A user therefore
    // cannot remove this shortcut for longer than until the next load.
    const Settings loaded = config.loadSettings();
    EXPECT_EQ(loaded.centerCursorShortcut->keyCode, 41);
    EXPECT_EQ(loaded.setTimerShortcut->keyCode, 17) << "timer shortcuts have no default and keep theirs";
}

// -90 becomes 270 by adding a full turn, and the placement name is derived from the angle in the
// same save.
TEST_F(SettingsStorage, SaveNormalisesPlacementBeforeWriting) {
    config.saveSettings([](Settings& s) { s.cursorAppsPlacementAngle = -90; });
    const PlistDict& dict = fileDict();
    EXPECT_EQ(dict.find("cursorAppsPlacementAngle")->toDouble(), 270);
    EXPECT_EQ(dict.find("cursorAppsPlacement")->toString(), "leading");
}

TEST_F(SettingsStorage, PointerSizeRescalesTheUsersOverrides) {
    struct Case {
        const char* label;
        std::optional<double> lastApplied, iconOverride, clockOverride;
        PointerSizeReading reading;
        std::optional<double> expectedFactor;
        double expectedIconOverride;
        double iconSize, clockSize;
    };
    using K = PointerSizeReading::Kind;
    // An override is scaled by new size over last applied size and kept within 0.4 and 1.6: 1.0 x
    // 4 / 1 = 4 becomes 1.6, and 1.0 x 1 / 4 = 0.25 becomes 0.4. The shown size is 40 times the
    // override, so 1.6 gives 64. Without an override it is 8 + 8 x factor in these rows: 16 at 1,
    // 28 at 2.5, 40 at 4. An expected override of -1 marks a row where none is checked.
    const Case cases[] = {
        {"larger pointer clamps at 1.6", 1.0, 1.0, {}, {K::size, 4}, 4, 1.6, 64, 64},
        {"smaller pointer clamps at 0.4", 4.0, 1.0, {}, {K::size, 1}, 1, 0.4, 16, 16},
        {"tiny change keeps overrides", 1.0, 0.7, {}, {K::size, 1.005}, 1.005, 0.7, 28, 28},
        {"clock follows the icon", 1.0, 0.5, {}, {K::size, 1}, 1, 0.5, 20, 20},
        {"no overrides at size 4", 1.0, {}, {}, {K::size, 4}, 4, -1, 40, 40},
        {"missing key drops the factor", 1.0, {}, {}, {K::missing, 1}, {}, -1, 16, 16},
        {"unreadable keeps the stored factor", 2.5, {}, 0.5, {K::unreadable, 9}, 2.5, -1, 28, 20},
    };
    for (const Case& c : cases) {
        config.settings = Settings();
        // An old factor that differs from the readings shows what became of it: a size replaces
        // it, a missing key drops it, and an unreadable one keeps it and ignores the 9.
        config.settings.cursorSizeFactor = 2.5;
        config.settings.lastAppliedCursorSizeFactor = c.lastApplied;
        config.settings.cursorAppIconSizeOverride = c.iconOverride;
        config.settings.cursorClockSizeOverride = c.clockOverride;
        pointer = c.reading;
        config.syncSystemCursorSize();
        const Settings& s = config.settings;
        EXPECT_EQ(s.cursorSizeFactor, c.expectedFactor) << c.label;
        if (c.iconOverride) {
            EXPECT_NEAR(*s.cursorAppIconSizeOverride, c.expectedIconOverride, 1e-9) << c.label;
        }
        EXPECT_NEAR(overlay.current.iconSize, c.iconSize, 1e-9) << c.label;
        EXPECT_NEAR(overlay.current.clockSize, c.clockSize, 1e-9) << c.label;
        // Holds for the tiny change too: 1.005 is recorded as applied although the override was
        // not rescaled. Without a factor, 1.0 is recorded.
        EXPECT_EQ(s.lastAppliedCursorSizeFactor, s.cursorSizeFactor.value_or(1.0)) << c.label;
    }
}

TEST_F(SettingsStorage, UnusableNumbersFromTheFileCountAsAbsentButRoundTrip) {
    const double inf = std::numeric_limits<double>::infinity();
    config.settings.cursorSizeFactor = -2;
    config.settings.lastAppliedCursorSizeFactor = std::nan("");
    config.settings.cursorAppIconSizeOverride = inf;
    config.settings.cursorClockSizeOverride = -1;
    // An unreadable pointer leaves the stored factor alone, so the -2 itself is put to the test
    // and not replaced by a reading.
    pointer = {PointerSizeReading::Kind::unreadable, 1};
    config.syncSystemCursorSize();
    // 16 is the size for factor 1 without overrides, so all the unusable values were passed over.
    EXPECT_EQ(overlay.current.iconSize, 16);
    EXPECT_EQ(overlay.current.clockSize, 16);
    EXPECT_EQ(config.settings.cursorAppIconSizeOverride, inf) << "stored values are left for the user";
    // Decoded from the file that the sync wrote: the values ignored for display are stored
    // unchanged, infinity included.
    const Settings back = SettingsCoder::fromXml(fileBytes());
    EXPECT_EQ(back.cursorAppIconSizeOverride, inf);
    EXPECT_EQ(back.cursorClockSizeOverride, -1);
}

TEST_F(SettingsStorage, TimerLookAndWiringFollowTheSettingsOnlyWithTheTimerFeature) {
    bool featureOn = false;
    std::optional<std::pair<bool, bool>> wired;
    // The first hook says whether the feature is on, and the second receives detection and sound.
    // Both hold references to locals of this test, while config outlives them, so nothing may
    // apply settings after the test returns.
    config.setTimerHooks({[&featureOn] { return featureOn; },
                          [&wired](bool detection, bool sound) { wired = std::pair(detection, sound); }});
    config.loadSettings();
    // No real size is negative, so the marker shows whether applySettings() touched the timer
    // look. It is set after the load so that the load cannot overwrite it.
    overlay.current.timerTextSize = -1;
    config.applySettings();
    EXPECT_FALSE(wired) << "nothing of the timers while the feature is off";
    EXPECT_EQ(overlay.current.timerTextSize, -1);

    featureOn = true;
    config.settings = Settings();
    // Three values that cannot be used as they stand: no number, a style name in the wrong case,
    // and no colour. Each falls back on its own to its default.
    config.settings.timerTextSize = std::numeric_limits<double>::quiet_NaN();
    config.settings.timerVisualizationType = QStringLiteral("Radial");
    config.settings.timerColorRunning.reset();
    config.applySettings();
    EXPECT_EQ(wired, std::pair(true, false)) << "the Clock store is read by default, silently";
    // A reference, so the checks after the second applySettings() see the new state without
    // fetching it again.
    const OverlayState& state = overlay.current;
    EXPECT_TRUE(state.timerEnabled);
    EXPECT_EQ(state.timerVisualization, TimerVisualizationType::text) << "the style name must match exactly";
    EXPECT_EQ(state.timerColorRunning, QColor(52, 211, 153));
    EXPECT_EQ(state.timerTextSize, 20) << "an unusable size reads as the default";
    EXPECT_EQ(state.timerArcThickness, 12);
    EXPECT_EQ(QSizeF(state.timerLinearWidth, state.timerLinearHeight), QSizeF(200, 8));

    // Turning detection off disables the timers in the overlay, yet the rest of the look is still
    // applied, as the change to linear shows.
    config.settings.timerDetectionEnabled = false;
    config.settings.timerCompletionSoundEnabled = true;
    config.settings.timerVisualizationType = QStringLiteral("linear");
    config.applySettings();
    EXPECT_EQ(wired, std::pair(false, true));
    EXPECT_FALSE(state.timerEnabled);
    EXPECT_EQ(state.timerVisualization, TimerVisualizationType::linear);
}
