/*
 * Runs the check-layer-includes script on the source tree and on a copy with forbidden includes
 * planted in it. The real tree must pass with exit code 0. In the copy, one include at a time is
 * put at the top of a file, the script is run, and the file is put back, so each failure belongs
 * to a single planted line.
 */
#include "common/EventLoopWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString sourceRoot = QStringLiteral(QUILLMERE_SOURCE_DIR);

struct Outcome {
    int exitCode;
    QString errors;
};

// A script that crashes gives -1, which matches neither the 0 of a pass nor the 1 of a found
// violation.
Outcome check(const QString& root) {
    QProcess process;
    process.start(QStringLiteral("bash"), {sourceRoot + "/scripts/check-layer-includes", root});
    process.waitForFinished(stretchedDeadline(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// A copy of the program's sources, where a test may plant what it likes.
bool copySources(const QString& to) {
    QDirIterator files(sourceRoot + "/src", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        // Keeps the path below the root: with root /a, the file /a/src/ui/X.cpp lands in the
        // target folder as src/ui/X.cpp.
        const QString target = to + from.mid(sourceRoot.size());
        // QFile::copy() creates no folders, so the parent has to be made first.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(from, target)) return false;
    }
    return true;
}

// Puts line above the file's contents; gives back what the file held before.
QByteArray prepend(const QString& file, const QByteArray& line) {
    QFile source(file);
    // An empty result stands for failure, and the caller asserts on it. A file planted into must
    // therefore have contents of its own.
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QByteArray original = source.readAll();
    source.close();
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    source.write(line + "\n" + original);
    return original;
}

void restore(const QString& file, const QByteArray& contents) {
    QFile source(file);
    if (source.open(QIODevice::WriteOnly | QIODevice::Truncate)) source.write(contents);
}

} // namespace

TEST(LayerIncludes, TheTreeKeepsItsLayers) {
    const Outcome outcome = check(sourceRoot);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
}

TEST(LayerIncludes, AnIncludeFromAFolderAboveFails) {
    // The second row has spaces after the hash, a legal spelling that the script must recognise as
    // well.
    const struct {
        const char* file;
        const char* include;
    } cases[] = {
        {"src/prefs/PrefsVC.cpp", "#include \"app/AppDelegate.h\""},
        {"src/onboarding/OnboardingViewModel.h", "#  include \"app/WindowPresenter.h\""},
        {"src/ui/AppPicker.cpp", "#include \"prefs/apps/AppsViewModel.h\""},
        {"src/effects/ShadowLayer.cpp", "#include \"ui/Look.h\""},
    };
    QTemporaryDir copy;
    ASSERT_TRUE(copySources(copy.path()));
    for (const auto& c : cases) {
        const QString file = copy.filePath(c.file);
        const QByteArray original = prepend(file, c.include);
        ASSERT_FALSE(original.isEmpty()) << c.file;
        const Outcome outcome = check(copy.path());
        // Comes before the expectations, so the next case starts from an unchanged copy whatever
        // they find.
        restore(file, original);
        EXPECT_EQ(outcome.exitCode, 1) << c.file;
        EXPECT_TRUE(outcome.errors.contains(QString::fromLatin1(c.file))) << outcome.errors.toStdString();
    }
    EXPECT_EQ(check(copy.path()).exitCode, 0) << "the copy without a planted include";
}
