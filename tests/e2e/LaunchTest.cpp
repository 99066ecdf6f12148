#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Runs the real program in a private HOME, as a person would start it from a terminal.
class Launch : public ::testing::Test {
protected:
    void start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With a display the program runs on it; without one it still has to start.
        if (environment.contains("DISPLAY")) environment.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLMERE_BINARY), {});
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    bool waitForFile() {
        for (int i = 0; i < 100 && !QFile::exists(settingsPath()); ++i)
            process.waitForFinished(50);
        return QFile::exists(settingsPath());
    }
    int stop(int signalNumber) {
        // Never kill(0): that would signal our own process group.
        if (process.processId() <= 0) return -1;
        ::kill(pid_t(process.processId()), signalNumber);
        EXPECT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }
    QString settingsPath() const { return env.configHome() + "/Quillmere.plist"; }
    QByteArray settingsBytes() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempEnv env;
    QProcess process;
};

} // namespace

TEST_F(Launch, FirstStartCreatesTheSettingsAndQuitsCleanlyOnSignals) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        QFile::remove(settingsPath());
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitForFile());
        EXPECT_EQ(process.state(), QProcess::Running) << "it stays in the background";
        QFile::remove(settingsPath());
        EXPECT_EQ(stop(signalNumber), 0);
        const QByteArray saved = settingsBytes();
        EXPECT_TRUE(saved.contains("<key>clearAppIconsShortcut</key>")) << "quitting saves the settings";
        EXPECT_TRUE(saved.contains("<key>lastAppliedCursorSizeFactor</key>"));
    }
}

TEST_F(Launch, ABrokenSettingsFileIsKeptAsideAndDefaultsTakeOver) {
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<plist><dict><key>spotlightDiameter</key><string>big</string>");
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < 100 && QDir(env.configHome()).entryList({"*.broken-*"}).isEmpty(); ++i)
        process.waitForFinished(50);
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(stop(SIGTERM), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Moved the unreadable settings file aside")) << out.toStdString();
    EXPECT_EQ(QDir(env.configHome()).entryList({"*.broken-*"}).size(), 1);
    EXPECT_TRUE(settingsBytes().contains("<key>spotlightDiameter</key>\n\t<integer>300</integer>"));
}
