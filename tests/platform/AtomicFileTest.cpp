#include "platform/common/AtomicFile.h"

#include "common/TempEnv.h"
#include "platform/common/ConfScratch.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

void placeFile(const QString& path, const QByteArray& bytes = "mine") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The scratch files of killed writes go at the next start, for the settings file and Quillmere.conf alike;
// what only looks like one (another length, a folder, a link, another file's) stays, and so does a link's
// target.
TEST(AtomicFile, ScratchFilesOfKilledWritesAreRemovedAndNothingElse) {
    for (const QString name : {"Quillmere.plist", "Quillmere.conf"}) {
        TempEnv env;
        const QString folder = env.root() + "/settings";
        const QString path = folder + "/" + name;
        ASSERT_TRUE(QDir().mkpath(folder + "/" + name + ".Fo1der"));
        placeFile(path);
        // Where the file system has no unnamed temporary files, a write's bytes go to such a file first.
        placeFile(path + ".Ab12Cd", "half");
        placeFile(path + ".zZ09yY", "half");
        placeFile(path + ".Ab12C");
        placeFile(path + ".Ab12Cde");
        placeFile(path + ".broken-20261214-101010");
        placeFile(folder + "/Other.plist.Ab12Cd");
        placeFile(env.root() + "/outside");
        ASSERT_TRUE(QFile::link(env.root() + "/outside", path + ".Li9kEd"));
        const QStringList kept = {name,
                                  name + ".Ab12C",
                                  name + ".Ab12Cde",
                                  name + ".Fo1der",
                                  name + ".Li9kEd",
                                  name + ".broken-20261214-101010",
                                  "Other.plist.Ab12Cd"};

        if (name.endsWith(".conf"))
            ConfScratch::removeLeftovers(path);
        else
            AtomicFile::removeLeftovers(path);
        QStringList expected = kept;
        expected.sort();
        EXPECT_EQ(folderEntries(folder), expected) << name.toStdString();
        EXPECT_TRUE(QFile::exists(env.root() + "/outside"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "mine") << "the file itself is untouched";
    }
}
