#include "app/AppDelegate.h"

#include "platform/Log.h"
#include "settings/AppConfig.h"

void AppDelegate::applicationDidFinishLaunching() {
    AppConfig& config = AppConfig::shared();
    config.loadSettings();
    config.applySettings();
    Log(Log::appSubsystem(), QStringLiteral("AppDelegate"))
        .info(
            QStringLiteral("Running; settings file %1").arg(AppConfig::settingsFileURL().value_or("(none)")));
}

void AppDelegate::applicationWillTerminate() {
    // The in-memory settings are written as they stand, without reloading the file first.
    AppConfig::shared().writeSettings();
}
