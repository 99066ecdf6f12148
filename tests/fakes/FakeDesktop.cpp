/*
 * Stands in for the desktop that first-time setup runs on. The callbacks from environment() read
 * the object's fields when called, so a test can change a field after handing the environment
 * over. They capture a bare this, so the FakeDesktop must outlive them. Settings are written
 * through AppConfig but read back from the bytes on disk, which shows what was really saved.
 */
#include "fakes/FakeDesktop.h"

#include "settings/AppConfig.h"
#include "settings/SettingsCoder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

FakeDesktop::FakeDesktop() {
    // Keeps a cursor size set in the surrounding session from influencing the tests.
    env.unset("XCURSOR_SIZE");
    // A missing file is written from memory: each test starts from a fresh profile's defaults.
    AppConfig::shared().settings = Settings{};
    AppConfig::shared().loadSettings();
}

OnboardingEnvironment FakeDesktop::environment() {
    return {
        .now = [this] { return clock; },
        .pointerSizeFactor = [this] { return pointerSize; },
        .accessibilityTrusted = [this] { return accessibility; },
        .inputMonitoringGranted = [this] { return inputMonitoring; },
        .inputMonitoringLimited = [this] { return inputLimited; },
        .installedApps = [this] { return installed; },
        .launchAtLoginEnabled = [this] { return launchAtLogin; },
        .setLaunchAtLogin =
            [this](bool enabled) {
                // Only the request is recorded; launchAtLogin keeps the value the test gave it,
                // whatever is returned.
                launchAtLoginCalls.append(enabled);
                return launchAtLoginError;
            },
        .openURL = [this](const QString& url) { openedURLs.append(url); },
    };
}

void FakeDesktop::store(const std::function<void(Settings&)>& change) {
    AppConfig::shared().saveSettings(change);
}

QByteArray FakeDesktop::storedXml() {
    QFile file(*AppConfig::settingsFileURL());
    // A file that cannot be opened reads as empty bytes, which stored() then passes to the parser.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

Settings FakeDesktop::stored() {
    return SettingsCoder::fromXml(storedXml());
}

WatchedApp app(const QString& bundleID, const QString& displayName) {
    WatchedApp made;
    made.bundleID = bundleID;
    made.displayName = displayName;
    return made;
}

void answerCloseQuestion(const QString& answer) {
    // Runs once an event loop turns, normally the dialog's own, so call this before the code that
    // opens the question.
    QTimer::singleShot(0, [answer] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Start First Time Setup again at launch?"));
        EXPECT_EQ(alert->informativeText(),
                  QStringLiteral("You can revisit First Time Setup any time by going to Settings > System."));
        for (QAbstractButton* button : alert->buttons()) {
            if (button->text() == answer) button->click();
        }
    });
}
