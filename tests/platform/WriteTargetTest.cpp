#include "platform/common/WriteTarget.h"

#include "common/CapturedLog.h"
#include "common/SpecialFile.h"
#include "common/TempEnv.h"
#include "platform/common/AtomicFile.h"
#include "platform/common/LoginItem.h"
#include "platform/common/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QByteArray writtenBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Every file Quillmere writes (the settings file and the autostart entry through AtomicFile, Quillmere.conf
// through UserDefaults) is refused where the path is, or links to, a FIFO or a device; the target keeps its
// kind and the program goes on with what it has in memory.
TEST(WriteTarget, NothingIsWrittenThroughOrOverAFifoOrADevice) {
    for (const auto kind : {SpecialFile::Kind::fifo, SpecialFile::Kind::device}) {
        for (const bool linked : {true, false}) {
            TempEnv env;
            const QString what = SpecialFile::name(kind) + (linked ? " behind a link" : "");
            if (const auto why = SpecialFile::make(env.root() + "/probe", kind))
                GTEST_SKIP() << why->toStdString();
            // A fresh node at the path, or a link there to one beside it; where the node is.
            const auto place = [&](const QString& path) {
                QDir().mkpath(QFileInfo(path).absolutePath());
                const QString node = linked ? path + ".target" : path;
                SpecialFile::make(node, kind);
                if (linked) QFile::link(node, path);
                return node;
            };

            const QString file = env.root() + "/settings/Quillmere.plist";
            const QString kept = place(file);
            const auto error = AtomicFile::write(file, "<plist/>");
            ASSERT_TRUE(error.has_value()) << what.toStdString();
            EXPECT_TRUE(error->contains(linked ? "link to a" : "not a regular file")) << error->toStdString();
            EXPECT_EQ(SpecialFile::kindAt(kept), SpecialFile::name(kind)) << what.toStdString();

            const QString entry = env.configHome() + "/autostart/quillmere.desktop";
            const QString keptEntry = place(entry);
            EXPECT_FALSE(LoginItem::isEnabled()) << "not read as an entry, and not waited on";
            EXPECT_TRUE(LoginItem::enable().has_value()) << what.toStdString();
            EXPECT_EQ(SpecialFile::kindAt(keptEntry), SpecialFile::name(kind)) << what.toStdString();

            const QString conf = env.configHome() + "/Quillmere/Quillmere.conf";
            const QString keptConf = place(conf);
            const QStringList log = capturedLog([] {
                UserDefaults::setValue("id", 7);
                UserDefaults::setValue("id", 8);
                EXPECT_EQ(UserDefaults::replaceGroup("flags", {{"a", true}}), std::nullopt);
            });
            EXPECT_EQ(UserDefaults::value("id").toInt(), 8) << "kept in memory for this run";
            EXPECT_EQ(UserDefaults::value("flags/a").toBool(), true);
            ASSERT_EQ(log.size(), 1) << "said once: " << log.join('\n').toStdString();
            EXPECT_TRUE(log[0].contains(conf) && log[0].contains("regular file")) << log[0].toStdString();
            EXPECT_EQ(SpecialFile::kindAt(keptConf), SpecialFile::name(kind)) << what.toStdString();
        }
    }
}

// People keep their configuration in a repository and link it into place.
TEST(WriteTarget, ALinkToARegularFileIsWrittenThrough) {
    TempEnv env;
    const QString repository = env.root() + "/repository";
    QDir().mkpath(repository);
    QDir().mkpath(env.configHome() + "/Quillmere");
    QFile::link(repository + "/Quillmere.plist", env.configHome() + "/Quillmere.plist");
    QFile::link(repository + "/Quillmere.conf", env.configHome() + "/Quillmere/Quillmere.conf");
    QFile seed(repository + "/Quillmere.plist");
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();

    EXPECT_EQ(AtomicFile::write(env.configHome() + "/Quillmere.plist", "<plist/>"), std::nullopt);
    EXPECT_EQ(writtenBytes(repository + "/Quillmere.plist"), "<plist/>");
    EXPECT_EQ(SpecialFile::kindAt(env.configHome() + "/Quillmere.plist"), "link");
    EXPECT_EQ(WriteTarget::refusal(env.configHome() + "/missing"), std::nullopt) << "a new file may be made";

    UserDefaults::setValue("id", 9);
    EXPECT_TRUE(writtenBytes(repository + "/Quillmere.conf").contains("id=9"));
    EXPECT_EQ(SpecialFile::kindAt(env.configHome() + "/Quillmere/Quillmere.conf"), "link");
}
