#pragma once

#include "common/TempEnv.h"
#include "onboarding/OnboardingEnvironment.h"
#include "settings/Settings.h"

#include <QStringList>
#include <QTimeZone>
#include <functional>

// A desktop for setup tests on a temporary profile: a clock moved by hand, the pointer size, the two
// permissions, the installed applications and the start-up entry.
class FakeDesktop {
public:
    FakeDesktop();

    OnboardingEnvironment environment();

    // Writes the settings file as setup finds it, through the program's own settings writer.
    static void store(const std::function<void(Settings&)>& change);
    // The settings file as it is now on disk.
    static Settings stored();
    static QByteArray storedXml();

    TempEnv env;
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());
    std::optional<double> pointerSize = 1.0;
    bool accessibility = false;
    bool inputMonitoring = false;
    bool inputLimited = false;
    QList<WatchedApp> installed;
    bool launchAtLogin = false;
    QList<bool> launchAtLoginCalls;
    std::optional<QString> launchAtLoginError;
    QStringList openedURLs;
};

WatchedApp app(const QString& bundleID, const QString& displayName);

// Answers the setup window's close question with the button of that title once it is up.
void answerCloseQuestion(const QString& answer);
