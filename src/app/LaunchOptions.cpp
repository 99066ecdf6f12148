#include "app/LaunchOptions.h"

#include "services/AppInfo.h"

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    options.help = arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
    options.version = arguments.contains(QStringLiteral("--version"));
    options.verbose = arguments.contains(QStringLiteral("--verbose"));
    options.forceOnboarding = arguments.contains(QStringLiteral("-ForceOnboarding")) ||
                              arguments.contains(QStringLiteral("--show-onboarding"));
    return options;
}

QString LaunchOptions::helpText() {
    return QStringLiteral(
        "Usage: quillmere [options]\n"
        "Shows notification icons, a clock and timers beside the mouse pointer, run from a tray icon.\n"
        "One Quillmere runs per desktop session; starting it again leaves the running one alone.\n"
        "\n"
        "Options:\n"
        "  -h, --help          Show this help and exit.\n"
        "  --version           Show the version and exit.\n"
        "  --verbose           Also print the information and debug lines (QT_LOGGING_RULES works too,\n"
        "                      with categories such as com.quillmere.app.ShortcutManager).\n"
        "  --show-onboarding, -ForceOnboarding\n"
        "                      Open first-time setup; when Quillmere is already running, it opens there.");
}

QString LaunchOptions::versionText() {
    return QStringLiteral("Quillmere %1, %2").arg(AppInfo::version(), AppInfo::buildString());
}
