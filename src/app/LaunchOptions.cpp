/*
 * Sorts the command line into the program's own options, Qt's options and the first argument that
 * is neither, and words the help, version and error texts. Parsing only records what it finds: it
 * prints nothing and does not stop at an unknown argument, so the caller decides which result
 * comes first. Qt's options are recognised merely to be passed over, together with their values.
 */
#include "app/LaunchOptions.h"

#include "services/AppInfo.h"

#include <QSet>

namespace {
// The options every Qt program takes (QGuiApplication, QApplication and the X11 platform), with one or
// two leading dashes; those in the second set take the next argument as their value, or "=value".
const QSet<QString> qtSwitches{"reverse", "widgetcount", "nograb", "dograb", "sync"};
// A name missing here is reported as unknown, and its separate value would be read as an argument
// of its own.
const QSet<QString> qtOptionsWithValue{
    "platform",     "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "display", "geometry",
    "style",        "stylesheet",         "name",          "title",   "visual",
    "qmljsdebugger"};

// The option's name without its dashes and any "=value"; empty when the argument is no option.
QString qtOptionName(const QString& argument) {
    // A plain word gives an empty name, which is in neither set, so parse treats it as unknown.
    if (!argument.startsWith(QLatin1Char('-'))) return {};
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    // Without "=" indexOf gives -1, and left(-1) keeps the whole name: "--platform=xcb" and
    // "-platform" both become "platform".
    return name.left(name.indexOf(QLatin1Char('=')));
}
} // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    // Starts at 1 to pass over the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            options.help = true;
        } else if (argument == QStringLiteral("--version")) {
            options.version = true;
        } else if (argument == QStringLiteral("--verbose")) {
            options.verbose = true;
        } else if (argument == QStringLiteral("-ForceOnboarding") ||
                   argument == QStringLiteral("--show-onboarding")) {
            // Own options are compared whole, dashes included, before Qt's are tried.
            options.forceOnboarding = true;
        } else if (const QString name = qtOptionName(argument); qtSwitches.contains(name)) {
            continue;
        } else if (qtOptionsWithValue.contains(name)) {
            // "-platform xcb" uses up two arguments, "-platform=xcb" one. When the value is
            // missing at the end, the index just passes the size and the loop ends.
            if (!argument.contains(QLatin1Char('='))) ++i;
        } else if (options.unknown.isEmpty()) {
            // Later unknown arguments do not replace the first.
            options.unknown = argument;
        }
    }
    return options;
}

QString LaunchOptions::helpText() {
    return QStringLiteral(
        "Usage: quillmere [options]\n"
        "Shows notification icons, a clock and timers beside the mouse pointer, run from a tray icon.\n"
        "One Quillmere runs per desktop session; starting it again opens the running one's settings\n"
        "(or its first-time setup, until that is done), which is the way in on a desktop without a tray.\n"
        "\n"
        "Options:\n"
        "  -h, --help          Show this help and exit.\n"
        "  --version           Show the version and exit.\n"
        "  --verbose           Also print the information and debug lines (QT_LOGGING_RULES works too,\n"
        "                      with categories such as com.quillmere.app.ShortcutManager).\n"
        "  --show-onboarding, -ForceOnboarding\n"
        "                      Open first-time setup; when Quillmere is already running, it opens there.\n"
        "Qt's own options, such as -platform or -style, are taken too.");
}

QString LaunchOptions::versionText() {
    return QStringLiteral("Quillmere %1, %2").arg(AppInfo::version(), AppInfo::buildString());
}

QString LaunchOptions::unknownOptionText(const QString& option) {
    return QStringLiteral("quillmere: unknown option %1\n").arg(option) + helpText();
}
